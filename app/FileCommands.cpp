// New, Open, Save and Save as.
#include <filesystem>
#include <fstream>

#include "app/CommandTable.h"
#include "app/EditorGlobals.h"
#include "app/MainWindow.h"
#include "app/MenuCommands.h"
#include "app/Shell.h"
#include "app/StatusBar.h"

namespace {
constexpr const char* kMapType = "MAP";
constexpr const char* kFileCaption = "DivuDireor";

void addWorldEntity(EditorGlobals& globals) {
    Entity world;
    globals.entDefs.applyClass("worldspawn", world);
    globals.document.appendEntity(world);
}
}  // namespace

void Shell::NewMap() {
    globals.document.clear();
    globals.editor.clearHistory();
    addWorldEntity(globals);
    globals.texMgr.releaseAll();
    state.currentFileName = kUntitledMap;
    unsaved.markSaved(globals.document);
    UpdateTitle();
    RefreshViewsAndStatus();
}

bool Shell::OpenMap(const std::string& path) {
    // An unreadable file (or a folder) leaves the open map as it is.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) || !std::ifstream(path, std::ios::binary)) {
        ShowMessage("Dosya acilamadi: " + path, kFileCaption, MessageIcon::Warning);
        return false;
    }
    globals.selection.clearAll();
    globals.document.clear();
    globals.editor.clearHistory();
    // Nothing refers to the old map's textures any more; without this the slots run out after a few maps.
    globals.texMgr.releaseAll();
    if (StatusBar* bar = state.statusBar)
        globals.document.progress = [bar](long done, long total) { bar->setProgress(done, total); };
    const bool whole = globals.document.load(path);
    globals.document.progress = nullptr;
    if (globals.document.entities.empty()) addWorldEntity(globals);
    globals.document.resolveTextures();
    globals.texMgr.reportMissing();
    globals.document.retessellatePatches(globals.options.patchtess_n, globals.options.patchtess_m);
    unsaved.markSaved(globals.document);
    if (!whole) {
        // A read error midway: saving what arrived over the file would lose the rest, so it stays untitled.
        state.currentFileName = kUntitledMap;
        UpdateTitle();
        RefreshViewsAndStatus();
        ShowMessage("Dosya acilamadi: " + path, kFileCaption, MessageIcon::Warning);
        return false;
    }
    state.currentFileName = path;
    UpdateTitle();
    RefreshViewsAndStatus();
    return true;
}

bool Shell::SaveMap(const std::string& path) {
    globals.selection.clearAll();
    const bool saved = globals.document.save(path);
    if (saved) unsaved.markSaved(globals.document);
    RefreshViewsAndStatus();
    if (!saved) ShowMessage("Dosya kaydedilemedi: " + path, kFileCaption, MessageIcon::Warning);
    return saved;
}

void Shell::OpenCommand() {
    if (!mayDiscardDocument(*this)) return;
    if (std::optional<std::string> path = platform.chooseOpenFile(state.mainWindow, openFileRequest(kMapType)))
        OpenMap(*path);
}

void Shell::SaveCommand() {
    if (state.currentFileName == kUntitledMap) SaveAsCommand();
    else SaveMap(state.currentFileName);
}

void Shell::SaveAsCommand() {
    std::optional<std::string> path = platform.chooseSaveFile(state.mainWindow, saveFileRequest(kMapType));
    if (!path) return;
    SaveMap(*path);
    state.currentFileName = *path;
    UpdateTitle();
}

void installFileCommands(CommandTable& table) {
    table.add(kCmdNew, [](Shell& s) {
        if (mayDiscardDocument(s)) s.NewMap();
    });
    table.add(kCmdOpen, [](Shell& s) { s.OpenCommand(); });
    table.add(kCmdSave, [](Shell& s) { s.SaveCommand(); });
    table.add(kCmdSaveAs, [](Shell& s) { s.SaveAsCommand(); });
}

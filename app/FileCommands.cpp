// New, Open, Save and Save as.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/CommandTable.h"
#include "app/EditorGlobals.h"
#include "app/MainWindow.h"
#include "app/MenuCommands.h"
#include "app/Shell.h"
#include "app/StatusBar.h"
#include "core/MapFile.h"

namespace {
constexpr const char* kMapType = "MAP";
constexpr const char* kFileCaption = "DivuDireor";

// Why a map was not read whole, for the user.
std::string loadProblemText(const MapLoadResult& r) {
    // snprintf cuts a longer message to fit this buffer and still ends it with a null. The meaning
    // of r.value depends on the problem: the offending byte for ForeignByte, a number of patches
    // for PatchBudget.
    char text[256];
    using P = MapLoadResult::Problem;
    switch (r.problem) {
    case P::ForeignByte:
        std::snprintf(text, sizeof text, "Bu bir harita dosyasi degil: satir %zu harita dosyasinda olmayan bir bayt "
                                         "iceriyor (0x%02x).", r.line, r.value);
        break;
    case P::NoEntity: std::snprintf(text, sizeof text, "Bu bir harita dosyasi degil: dosyada hic entity yok."); break;
    case P::EndsInsideEntity:
        std::snprintf(text, sizeof text, "Dosya, satir %zu'de baslayan entity'nin icinde bitiyor.", r.line);
        break;
    case P::TooManyEntities:
        std::snprintf(text, sizeof text, "Haritada %zu'den fazla entity var; satir %zu'den itibaren okunmadi.",
                      MapDocument::kMaxEntities, r.line);
        break;
    case P::PatchBudget:
        std::snprintf(text, sizeof text, "%u patch, %llu ucgenlik siniri astigi icin yuklenmedi.", r.value,
                      static_cast<unsigned long long>(MapDocument::kMaxPatchTriangles));
        break;
    case P::Unreadable: std::snprintf(text, sizeof text, "Dosya okunamiyor."); break;
    case P::None: text[0] = '\0'; break;
    }
    return text;
}

// Both callers use this on an empty document, so the worldspawn entity becomes the first one.
void addWorldEntity(EditorGlobals& globals) {
    Entity world;
    globals.entDefs.applyClass("worldspawn", world);
    globals.document.appendEntity(world);
}
}  // namespace

// Replaces the document without asking; callers go through mayDiscardDocument first. The history
// is cleared with the document because its steps belong to the old map, and markSaved comes after
// the world entity is added so that a new map does not count as changed.
void Shell::NewMap() {
    globals.document.clear();
    globals.editor.clearHistory();
    addWorldEntity(globals);
    globals.texMgr.releaseAll();
    state.currentFileName = kUntitledMap;
    unsaved.markSaved(globals.editor);
    UpdateTitle();
    RefreshViewsAndStatus();
}

// Returns true only when the whole file was read. A partial read returns false although it has
// already replaced the open map, so false does not mean that the document is unchanged.
bool Shell::OpenMap(const std::string& path) {
    // An unreadable file (or a folder) leaves the open map as it is.
    std::error_code error;
    // The error_code overload reports a bad path as false instead of throwing, and the stream test
    // catches a regular file that cannot be opened.
    if (!std::filesystem::is_regular_file(path, error) || !std::ifstream(path, std::ios::binary)) {
        ShowMessage("Dosya acilamadi: " + path, kFileCaption, MessageIcon::Warning);
        return false;
    }
    // Read aside first: a file that is not a map must not replace the open one.
    MapDocument loaded;
    if (StatusBar* bar = state.statusBar) loaded.progress = [bar](long done, long total) { bar->setProgress(done, total); };
    const MapLoadResult result =
        readMapForEditing(loaded, path, globals.options.patchtess_n, globals.options.patchtess_m);
    loaded.progress = nullptr;
    // Whole and Partial both carry entities worth showing. With another status the function leaves
    // here, before the selection, document, history or textures of the open map are touched.
    if (result.status != MapLoadResult::Status::Whole && result.status != MapLoadResult::Status::Partial) {
        ShowMessage("Dosya acilamadi: " + path + "\n" + loadProblemText(result), kFileCaption, MessageIcon::Warning);
        return false;
    }
    // The selection is cleared while the old entities still exist.
    globals.selection.clearAll();
    globals.document.clear();
    globals.editor.clearHistory();
    // Nothing refers to the old map's textures any more; without this the slots run out after a few maps.
    globals.texMgr.releaseAll();
    globals.document.entities = std::move(loaded.entities);
    globals.document.touch();
    if (globals.document.entities.empty()) addWorldEntity(globals);
    // Textures are looked up only after the old ones were released and the new entities are in
    // place; reportMissing follows because it needs the outcome of that lookup.
    globals.document.resolveTextures();
    globals.texMgr.reportMissing();
    globals.document.retessellatePatches(globals.options.patchtess_n, globals.options.patchtess_m);
    // Comes after the loading steps that alter the document, so that they do not count as unsaved
    // changes.
    unsaved.markSaved(globals.editor);
    if (result.status == MapLoadResult::Status::Partial) {
        // Saving what arrived over the file would lose the rest, so the map stays untitled.
        state.currentFileName = kUntitledMap;
        UpdateTitle();
        RefreshViewsAndStatus();
        ShowMessage("Dosya yarim okundu: " + path + "\n" + loadProblemText(result) +
                        "\nSon okunan satir: " + std::to_string(result.lastLine) +
                        "\nHarita isimsiz acildi: Kaydet dosyanin ustune yazmaz.",
                    kFileCaption, MessageIcon::Warning);
        return false;
    }
    state.currentFileName = path;
    UpdateTitle();
    RefreshViewsAndStatus();
    return true;
}

// Clears the selection before writing, even if the save then fails. A failed save skips markSaved,
// so the document keeps its unsaved state. The current file name is left to the caller:
// SaveAsCommand sets it after success.
bool Shell::SaveMap(const std::string& path) {
    globals.selection.clearAll();
    const bool saved = globals.document.save(path);
    if (saved) unsaved.markSaved(globals.editor);
    RefreshViewsAndStatus();
    if (!saved) ShowMessage("Dosya kaydedilemedi: " + path, kFileCaption, MessageIcon::Warning);
    return saved;
}

void Shell::OpenCommand() {
    // The question about unsaved changes comes before the file chooser, so refusing it ends the
    // command at once.
    if (!mayDiscardDocument(*this)) return;
    if (std::optional<std::string> path = platform.chooseOpenFile(state.mainWindow, openFileRequest(kMapType)))
        OpenMap(*path);
}

void Shell::SaveCommand() {
    // A partly read map also carries the untitled name, so saving it asks for a path instead of
    // overwriting its source.
    if (state.currentFileName == kUntitledMap) SaveAsCommand();
    else SaveMap(state.currentFileName);
}

void Shell::SaveAsCommand() {
    std::optional<std::string> path = platform.chooseSaveFile(state.mainWindow, saveFileRequest(kMapType));
    if (!path) return;
    // A failed save keeps the previous name, so a later Ctrl+S does not aim at a path that failed.
    if (!SaveMap(*path)) return;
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

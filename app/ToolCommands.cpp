// The map statistics, the map inspector, the shader generator, the views' backgrounds, the HTML
// list of the entity classes and the about box.
#include <QString>

#include "app/CommandTable.h"
#include "app/EditorGlobals.h"
#include "app/MenuCommands.h"
#include "app/Shell.h"
#include "app/dialogs/AboutDialog.h"
#include "app/dialogs/BackgroundDialog.h"
#include "app/dialogs/MapInspectorDialog.h"
#include "app/dialogs/MapStatisticsDialog.h"
#include "app/dialogs/ShaderGeneratorDialog.h"
#include "views/OrthoView.h"

namespace {
constexpr const char* kInspectorFile = "/temp.map";

// The orthographic view with the title ("XY", "YZ", "XZ", in any case), or null.
OrthoView* viewTitled(const Shell& shell, const std::string& title) {
    for (OrthoView* view : {shell.state.viewXY, shell.state.viewYZ, shell.state.viewXZ})
        if (view && QString::fromStdString(title).compare(view->title(), Qt::CaseInsensitive) == 0) return view;
    return nullptr;
}

// A dialog that only shows something: run and report nothing back.
void runShown(Shell& shell, int number, const std::function<void()>& show) {
    shell.RunDialog(number, [&] {
        show();
        return 0;
    });
}

void exportEntityHtml(Shell& shell) {
    FileChooserRequest request;
    request.title = "DivuDire:  HTML kaydet";
    request.filterText = "HTML Dosyalari(*.HTML)";
    request.pattern = "*.HTML";
    std::optional<std::string> path = shell.platform.chooseSaveFile(shell.dialogParent(), request);
    if (!path) return;
    // A user must not believe a list was written when it was not.
    if (!shell.globals.entDefs.exportHtml(*path))
        shell.ShowMessage("Dosya kaydedilemedi: " + *path, "DivuDireor", MessageIcon::Warning);
}
}  // namespace

void installToolCommands(CommandTable& table) {
    table.add(kCmdMapStatistics, [](Shell& s) {
        runShown(s, kMapStatisticsDialog,
                 [&s] { RunMapStatisticsDialog(s.dialogParent(), s.globals.document, s.globals.texMgr); });
    });
    table.add(kCmdMapInspector, [](Shell& s) {
        runShown(s, kMapInspectorDialog, [&s] {
            RunMapInspectorDialog(s.dialogParent(), s.globals.document, s.state.currentDirectory + kInspectorFile,
                                  s.platform);
        });
    });
    table.add(kCmdShaderGenerator, [](Shell& s) {
        runShown(s, kShaderGeneratorDialog,
                 [&s] { RunShaderGeneratorDialog(s.dialogParent(), s.globals.options, s.platform); });
    });
    table.add(kCmdBackground, [](Shell& s) {
        BackgroundViews views;
        views.setImage = [&s](const std::string& title, const std::string& path) {
            OrthoView* view = viewTitled(s, title);
            return view && view->setBackgroundImage(path);
        };
        views.clearImage = [&s](const std::string& title) {
            if (OrthoView* view = viewTitled(s, title)) view->clearBackgroundImage();
        };
        views.refresh = [&s] { s.RefreshViewsAndStatus(); };
        runShown(s, kBackgroundDialog, [&] { RunBackgroundDialog(s.dialogParent(), s.platform, views); });
    });
    table.add(kCmdEntityHtml, exportEntityHtml);
    table.add(kCmdAbout, [](Shell& s) { runShown(s, kAboutDialog, [&s] { RunAboutDialog(s.dialogParent()); }); });
}

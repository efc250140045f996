// "LEV'i dene" of the main menu: choose a compiled level and fly through it in the preview.
#include "app/CommandTable.h"
#include "app/EditorGlobals.h"
#include "app/Log.h"
#include "app/MainWindow.h"
#include "app/MenuCommands.h"
#include "app/PreviewCommands.h"
#include "app/Shell.h"
#include "views/LevelPreview.h"

namespace {
// Serves as the chooser's title-independent type and yields the pattern "*.LEV".
constexpr const char* kLevType = "LEV";
}  // namespace

// The hooks hold the shell by reference, so it must outlive the preview run.
bool RunShellLevelPreview(Shell& shell, QWidget* parent, const std::string& levPath) {
    LevelPreviewHooks hooks;
    hooks.messageBox = [&shell, parent](const std::string& text, const std::string& caption) {
        shell.platform.messageBox(parent, text, caption, MessageIcon::Warning, MessageButtons::Ok);
    };
    // The line is passed as an argument to "%s", so percent signs in it are not taken as formats.
    hooks.log = [](const std::string& line) { WriteLog("%s", line.c_str()); };
    hooks.runDialog = [&shell](int number, const std::function<int()>& run) { return shell.RunDialog(number, run); };
    hooks.pageDirectory = shell.state.currentDirectory;
    return RunLevelPreview(parent, levPath, shell.globals.options, shell.globals.texDir, shell.globals.imageCache,
                           hooks);
}

void installPreviewCommands(CommandTable& table) {
    table.add(kCmdTryLev, [](Shell& s) {
        const std::optional<std::string> path = s.platform.chooseOpenFile(s.state.mainWindow, openFileRequest(kLevType));
        // A cancelled chooser leaves without a refresh.
        if (!path) return;
        // The result is not needed here: the views are refreshed whether the level was shown or
        // refused.
        RunShellLevelPreview(s, s.dialogParent(), *path);
        s.RefreshViewsAndStatus();
    });
}

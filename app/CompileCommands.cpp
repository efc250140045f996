// "Oyun" / "Zenka": the compile dialog on the editor's document, with the level preview behind
// its "LEV'i goster" and "LEV'i dene".
#include "app/CommandTable.h"
#include "app/EditorGlobals.h"
#include "app/MenuCommands.h"
#include "app/PreviewCommands.h"
#include "app/Shell.h"
#include "app/dialogs/CompileDialog.h"

namespace {
// An untitled map has no folder of its own; its LEV goes to the working directory.
constexpr const char* kUntitledLev = "/delme.lev";

std::string defaultLevPath(const Shell& shell) {
    const std::string& map = shell.state.currentFileName;
    if (map.empty() || map == kUntitledMap) return shell.state.currentDirectory + kUntitledLev;
    return levPathForMap(map);
}

LevPreviewOpener previewOpener(Shell& shell) {
    return [&shell](QWidget* parent, const std::string& levPath) { RunShellLevelPreview(shell, parent, levPath); };
}
}  // namespace

void installCompileCommands(CommandTable& table) {
    table.add(kCmdGameCompile, [](Shell& s) {
        s.RunDialog(kCompileDialog, [&s] {
            return RunCompileDialog(s.dialogParent(), s.globals.document, s.platform, defaultLevPath(s),
                                    previewOpener(s));
        });
    });
}

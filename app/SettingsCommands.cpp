// The settings dialog: its menu item and its number, which start-up runs when the entity
// definitions could not be read.
#include "app/CommandTable.h"
#include "app/EditorGlobals.h"
#include "app/MenuCommands.h"
#include "app/Shell.h"
#include "app/dialogs/SettingsDialog.h"

namespace {
int runSettings(Shell& shell) {
    EditorGlobals& g = shell.globals;
    SettingsEffects effects;
    effects.reloadShaders = [&shell] { shell.ReloadShaders(); };
    // Texture lock, grab from centre and the grid reach the selection through its own copy.
    effects.refresh = [&shell] {
        shell.SyncEditSettings();
        shell.RefreshViewsAndStatus();
    };
    effects.gridChosen = [&shell](float size) { shell.SetGridSize(size); };
    return RunSettingsDialog(shell.dialogParent(), g.options, g.entDefs, shell.platform, effects);
}
}  // namespace

void installSettingsCommands(CommandTable& commands, DialogTable& dialogs) {
    dialogs.add(kSettingsDialog, runSettings);
    commands.add(kCmdSettings, [](Shell& s) { s.RunDialog(kSettingsDialog); });
}

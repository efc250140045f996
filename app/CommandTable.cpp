/*
 * Looks up menu commands and modal dialogs by number and fills both tables at start-up. An unknown
 * number is reported to the caller, as false or null, and not treated as an error.
 */
#include "app/CommandTable.h"
#include "app/ShapeCommands.h"
#include "app/MeshFileCommands.h"
#include "app/TextureCommands.h"

bool CommandTable::run(Shell& shell, int command) const {
    auto found = handlers_.find(command);
    if (found == handlers_.end()) return false;
    found->second(shell);
    return true;
}

// The pointer refers into the map and stays valid when other dialogs are added later.
const DialogTable::Runner* DialogTable::find(int number) const {
    auto found = runners_.find(number);
    return found == runners_.end() ? nullptr : &found->second;
}

// Adding a number again replaces its handler, so if two groups shared one, the later call here
// would win.
void installAllCommands(CommandTable& commands, DialogTable& dialogs) {
    installShellCommands(commands);
    installFileCommands(commands);
    installEditCommands(commands);
    installEntityCommands(commands);
    installBrushCommands(commands);
    installToolCommands(commands);
    installCompileCommands(commands);
    installPreviewCommands(commands);
    installMeshFileCommands(commands);
    installMeshCommands(commands);
    installSettingsCommands(commands, dialogs);
    installShapeCommands(commands, dialogs);
    installTextureCommands(commands, dialogs);
}

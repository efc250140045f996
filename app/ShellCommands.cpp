// Commands of the shell itself: exit, the two bars, the perspective drawing modes, the work modes,
// the grid sizes and the web links.
#include "app/CommandTable.h"
#include "app/MainMenu.h"
#include "app/MenuCommands.h"
#include "app/Shell.h"

// Fills the table with closures that run later and get the shell as an argument, so registering
// touches no shell. The two bar commands are toggles: each asks at the time of the call whether
// its bar is shown.
void installShellCommands(CommandTable& table) {
    table.add(kCmdExit, [](Shell& s) { s.closeMainWindow(); });
    table.add(kCmdToolBar, [](Shell& s) {
        if (s.IsToolBarShown()) s.HideToolBar();
        else s.ShowToolBar();
    });
    table.add(kCmdButtonBar, [](Shell& s) {
        if (s.IsButtonBarShown()) s.HideButtonBar();
        else s.ShowButtonBar();
    });
    // Relies on consecutive command numbers in mode order: kCmdPerspWire + 2 sets perspective mode
    // 2.
    for (int mode = 0; mode < 3; ++mode)
        table.add(kCmdPerspWire + mode, [mode](Shell& s) { s.SetPerspectiveMode(mode); });
    // Same scheme for work modes 0 to 4, so kCmdModeModify itself selects mode 0.
    for (int mode = 0; mode < 5; ++mode)
        table.add(kCmdModeModify + mode, [mode](Shell& s) { s.SetWorkMode(mode); });
    for (const GridMenuItem& item : kGridMenuItems) {
        const float size = item.size;
        table.add(item.command, [size](Shell& s) { s.SetGridSize(size); });
    }
    table.add(kCmdGridSmaller, [](Shell& s) { s.HalveGrid(); });
    table.add(kCmdGridLarger, [](Shell& s) { s.DoubleGrid(); });
    table.add(kCmdWebSite, [](Shell& s) { s.platform.shellOpen(s.state.currentDirectory + "/belvo.url"); });
    table.add(kCmdForum, [](Shell& s) { s.platform.shellOpen(s.state.currentDirectory + "/forum.url"); });
}

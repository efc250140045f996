// The main key handler: function keys first, then the first row of the key table whose keys are
// all held acts, and no later row is tried (so Ctrl+T held with Ctrl+S does not save).
#include <initializer_list>

#include "app/EditorGlobals.h"
#include "app/MenuCommands.h"
#include "app/Shell.h"
#include "views/KeyCodes.h"

namespace {

constexpr int kVkF5 = kVkF1 + 4;
constexpr int kVkF6 = kVkF1 + 5;
constexpr int kVkF7 = kVkF1 + 6;
constexpr int kVkF8 = kVkF1 + 7;
constexpr int kVkF10 = kVkF1 + 9;
constexpr int kVkF12 = kVkF1 + 11;

struct KeyRow {
    std::initializer_list<int> keys;  // all held
    void (*action)(Shell&);           // null: the row matches and does nothing
};

void command(Shell& shell, int number) { shell.HandleCommand(number); }

const KeyRow kKeyRows[] = {
    {{kVkOpenBracket}, [](Shell& s) { s.HalveGrid(); }},
    {{kVkCloseBracket}, [](Shell& s) { s.DoubleGrid(); }},
    {{kVkControl, 'T'}, nullptr},
    {{kVkControl, 'K'}, [](Shell& s) { command(s, kCmdShapeBuilder); s.RefreshViewsAndStatus(); }},
    {{kVkControl, 'R'}, [](Shell& s) { command(s, kCmdSaveAs); }},
    {{kVkControl, kVkReturn}, [](Shell& s) { s.EntityProperties(); s.RefreshViewsAndStatus(); }},
    {{kVkControl, 'E'}, [](Shell& s) { s.LinkToEntity(); s.RefreshViewsAndStatus(); }},
    {{kVkControl, kVkShift, 'C'}, [](Shell& s) { command(s, kCmdCarve); }},
    {{kVkControl, kVkShift, 'Z'}, [](Shell& s) { command(s, kCmdRedo); }},
    {{kVkControl, 'Z'}, [](Shell& s) { command(s, kCmdUndo); }},
    {{kVkControl, 'Y'}, [](Shell& s) { command(s, kCmdRedo); }},
    {{kVkControl, 'H'}, [](Shell& s) { command(s, kCmdHollow); }},
    {{kVkControl, 'A'}, [](Shell& s) { command(s, kCmdAdjustSelection); }},
    {{kVkControl, 'W'}, [](Shell& s) { command(s, kCmdWorldSpawn); }},
    {{kVkControl, 'B'}, [](Shell& s) { command(s, kCmdMapStatistics); }},
    {{kVkControl, 'D'}, [](Shell& s) { command(s, kCmdToWorld); s.RefreshViewsAndStatus(); }},
    {{kVkControl, 'V'}, [](Shell& s) { command(s, kCmdPaste); }},
    {{kVkControl, 'C'}, [](Shell& s) { command(s, kCmdCopy); }},
    {{kVkControl, 'N'}, [](Shell& s) { command(s, kCmdNew); s.RefreshViewsAndStatus(); }},
    {{kVkControl, 'O'}, [](Shell& s) { command(s, kCmdOpen); }},
    {{kVkControl, 'S'}, [](Shell& s) { command(s, kCmdSave); }},
    {{kVkControl, 'X'}, [](Shell& s) { s.closeMainWindow(); }},
    // The keys the menu shows beside smooth and snap to grid. Ctrl+Shift+G belongs to the hiding
    // items, which do nothing, so it must not snap.
    {{kVkControl, 'P'}, [](Shell& s) { command(s, kCmdSmooth); }},
    {{kVkControl, kVkShift, 'G'}, nullptr},
    {{kVkControl, 'G'}, [](Shell& s) { command(s, kCmdSnapToGrid); }},
    {{kVkDelete}, [](Shell& s) { s.DeleteCommand(); }},
};

bool held(const Shell& shell, std::initializer_list<int> keys) {
    for (int key : keys)
        if (!shell.state.keyDown[key]) return false;
    return true;
}

}  // namespace

void Shell::HandleKey(int code) {
    if (code >= kVkF1 && code <= kVkF5) SetWorkMode(code - kVkF1);
    else if (code == kVkF6) CycleSelectionKind();
    else if (code == kVkF7) HandleCommand(kCmdToolBar);
    else if (code == kVkF8) HandleCommand(kCmdButtonBar);
    // The perspective drawing modes the menu shows beside F10, F11 and F12.
    else if (code >= kVkF10 && code <= kVkF12) SetPerspectiveMode(code - kVkF10);

    for (const KeyRow& row : kKeyRows) {
        if (!held(*this, row.keys)) continue;
        if (row.action) row.action(*this);
        return;
    }
}

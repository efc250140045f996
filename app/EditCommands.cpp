// Copy, paste, delete, snap to grid, to world, adjust selection and placing the selection at the
// view centre.
#include <cmath>

#include "app/CommandTable.h"
#include "app/EditorGlobals.h"
#include "app/MenuCommands.h"
#include "app/Shell.h"
#include "app/dialogs/AdjustSelectionDialog.h"
#include "edit/EntityLinking.h"
#include "edit/Transforms.h"
#include "tools/Region.h"
#include "views/Cameras.h"
#include "views/OrthoView.h"

void Shell::CopyCommand() { copySelection(globals.document, globals.clipboard); }

// The old selection is cleared first because PlaceSelectionAtViewCentre moves whatever is
// selected. Placing runs inside the same transaction as pasting, so one undo takes both back.
void Shell::PasteCommand() {
    globals.editor.transaction("Yapistirma", [this] {
        globals.selection.clearAll();
        globals.clipboard.pasteInto(globals.document, globals.options.patchtess_n, globals.options.patchtess_m);
        PlaceSelectionAtViewCentre();
    });
    ShowBounds();
    RefreshViewsAndStatus();
}

void Shell::DeleteCommand() {
    // In any other region state the command does nothing, not even a refresh.
    if (state.tools().regionState != ToolState::kRegionSelectionBounds) return;
    globals.editor.transaction("Silme", [this] { globals.selection.deleteSelected(); });
    RefreshViewsAndStatus();
    UpdateRegion(state.view.tools, ToolState::kRegionReset, Vector3{}, kViewYZ);
    ShowBounds();
}

void Shell::UndoCommand() {
    // False means no step was taken, so nothing needs redrawing. After a step both the bounds and
    // the class field are refreshed, since transactions cover geometry as well as entity keys.
    if (!globals.editor.undo()) return;
    ShowBounds();
    RefreshClassField();
    RefreshViewsAndStatus();
}

void Shell::RedoCommand() {
    if (!globals.editor.redo()) return;
    ShowBounds();
    RefreshClassField();
    RefreshViewsAndStatus();
}

// Keeps the size of the selection and moves its box to the middle of the views: the XY view gives
// x and y, the YZ view gives z. Without both views, or without bounds, the selection stays where
// it is.
void Shell::PlaceSelectionAtViewCentre() {
    Vector3 min, max;
    if (!state.viewXY || !state.viewYZ || !globals.selection.bounds(min, max)) return;
    const Vector3 size = max - min;
    const Vector3 centre{std::trunc(state.viewXY->camera.centre.x), std::trunc(state.viewXY->camera.centre.y),
                         std::trunc(state.viewYZ->camera.centre.z)};
    // With a view centre of 100.7, truncated to 100, and a size of 40, the minimum is 100 - 20 =
    // 80, which a grid of 8 leaves alone. Only the minimum corner is snapped; adding the unchanged
    // size makes the resize a pure move.
    const Vector3 newMin = snapToGrid(centre - size * 0.5f, globals.options.smallgrid);
    resizeSelection(globals.selection, newMin, newMin + size);
}

void installEditCommands(CommandTable& table) {
    table.add(kCmdUndo, [](Shell& s) { s.UndoCommand(); });
    table.add(kCmdRedo, [](Shell& s) { s.RedoCommand(); });
    table.add(kCmdCopy, [](Shell& s) { s.CopyCommand(); });
    table.add(kCmdPaste, [](Shell& s) { s.PasteCommand(); });
    // "Sil" does what the Delete key shown beside it does.
    table.add(kCmdDelete, [](Shell& s) { s.DeleteCommand(); });
    table.add(kCmdSnapToGrid, [](Shell& s) {
        s.globals.editor.transaction("Izgaraya oturtma", [&s] { snapSelectionToGrid(s.globals.selection); });
        s.ShowBounds();
        s.RefreshViewsAndStatus();
    });
    table.add(kCmdToWorld, [](Shell& s) {
        s.globals.editor.transaction("Dunyaya baglama", [&s] { moveSelectionToWorld(s.globals.selection); });
        s.RefreshViewsAndStatus();
    });
    table.add(kCmdAdjustSelection, [](Shell& s) {
        // RunDialog carries an int, so acceptance travels as 1 and cancelling as 0.
        const int accepted = s.RunDialog(kAdjustSelectionDialog, [&s] {
            return RunAdjustSelectionDialog(s.dialogParent(), s.globals.selection) ? 1 : 0;
        });
        if (!accepted) return;
        s.ShowBounds();
        s.RefreshViewsAndStatus();
    });
}

// Carve, hollow, smooth and the detail flag of the selected brushes.
#include "app/CommandTable.h"
#include "app/EditorGlobals.h"
#include "app/MenuCommands.h"
#include "app/Shell.h"
#include "edit/BrushTools.h"
#include "edit/Carve.h"
#include "edit/Smooth.h"

void installBrushCommands(CommandTable& table) {
    table.add(kCmdCarve, [](Shell& s) {
        // The cut brushes are the unselected ones.
        s.globals.editor.transaction("Oyma", [&s] { carveSelection(s.globals.selection); }, Editor::Reach::Document);
        s.RefreshViewsAndStatus();
    });
    table.add(kCmdHollow, [](Shell& s) {
        // The size is asked for before the transaction, so an empty answer starts none and leaves
        // the brushes alone. The whole number becomes a float for the edit: 8 is passed as 8.0f.
        if (std::optional<int> thickness = askCutSize(s.prompt, kHollowSizeLabel))
            s.globals.editor.transaction(
                "Oyuk", [&] { hollowSelection(s.globals.selection, static_cast<float>(*thickness)); });
        s.RefreshViewsAndStatus();
    });
    table.add(kCmdSmooth, [](Shell& s) {
        // Same order as for hollowing: no depth, no transaction.
        if (std::optional<int> depth = askCutSize(s.prompt, kSmoothSizeLabel))
            s.globals.editor.transaction(
                "Yumusatma", [&] { smoothSelection(s.globals.selection, static_cast<float>(*depth)); });
        // Runs after an empty answer too, since only the transaction hangs on the condition.
        s.RefreshViewsAndStatus();
    });
    table.add(kCmdMakeDetail, [](Shell& s) {
        // Takes the document where hollow and smooth take the selection; the flag true marks
        // detail, and the structural command below is the same call with false.
        s.globals.editor.transaction("Detay", [&s] { setDetailSelection(s.globals.document, true); });
        s.RefreshViewsAndStatus();
    });
    table.add(kCmdMakeStructural, [](Shell& s) {
        s.globals.editor.transaction("Yapisal", [&s] { setDetailSelection(s.globals.document, false); });
        s.RefreshViewsAndStatus();
    });
}

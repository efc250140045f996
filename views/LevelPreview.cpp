/*
 * Builds the preview window as a local object, loads the file into it and shows it only if that
 * succeeded; window and contents go when the function returns.
 */
#include "views/LevelPreview.h"

#include "views/LevelPreviewWindow.h"

bool RunLevelPreview(QWidget* parent, const std::string& levPath, const Options& options, TexDir& texDir,
                     ImageCache& images, const LevelPreviewHooks& hooks) {
    LevelPreviewWindow window(options, texDir, images, hooks, parent);
    const LevReadResult result = window.load(levPath);
    if (!result.ok()) {
        // A file that opens but is damaged also says why; the reader's reason is the only clue.
        const std::string text =
            result.status == LevReadStatus::CannotOpen ? levPath : levPath + "\n" + result.message;
        if (hooks.log) hooks.log("LEV refused: " + levPath + ": " + result.message);
        if (hooks.messageBox) hooks.messageBox(text, LevelPreviewWindow::kMissingCaption);
        return false;
    }
    // Refers to the local window, so a runDialog hook must call it before returning, not keep it
    // for later.
    const auto run = [&window] { return window.exec(); };
    if (hooks.runDialog) hooks.runDialog(LevelPreviewWindow::kDialogNumber, run);
    else run();
    return true;
}

#pragma once
#include <functional>
#include <string>

class QWidget;
class Options;
class TexDir;
class ImageCache;

// What the level preview needs from the shell, which views/ cannot reach directly.
struct LevelPreviewHooks {
    // Shows a message box with an OK button. Empty: the refusal only reaches the log.
    std::function<void(const std::string& text, const std::string& caption)> messageBox;
    // Appends one line to the application log. Empty: the resource log (console without a sink).
    std::function<void(const std::string& line)> log;
    // Runs the modal dialog of that number; run shows it and returns its result (the shell's
    // RunDialog, so a headless shell can record it instead). Empty: run is called directly.
    std::function<int(int number, const std::function<int()>& run)> runDialog;
    // Folder the page copies "rad_pack_%d.tga" are written to. Empty: the current directory.
    std::string pageDirectory;
};

// Loads the LEV file at levPath and shows it in the modal preview dialog 206 over parent (may be
// null) until the user closes it. Material names are resolved through texDir under the options'
// basepath and decoded through images; the textures live in the preview's own context and are
// freed when it closes. When the file cannot be opened or is refused as damaged, a message box
// (text: the path, or the path and the reason; caption "LEV Dosyasi bulunamadi") is shown through
// hooks.messageBox, no window opens and the result is false. True once the preview was shown.
bool RunLevelPreview(QWidget* parent, const std::string& levPath, const Options& options, TexDir& texDir,
                     ImageCache& images, const LevelPreviewHooks& hooks);

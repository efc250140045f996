#pragma once
#include <functional>
#include <string>
#include <vector>

#include <QDialog>
#include <QFont>

class ImageCache;
class Options;
class QComboBox;
class QLabel;
class QProgressBar;
class QScrollBar;
class TexDir;
struct TextureInfo;

inline constexpr int kTextureBrowserDialog = 112;
// Control numbers of the texture browser.
enum TextureBrowserControl : int {
    kBrowseSize = 1050,
    kBrowseGrid = 1051,
    kBrowseScroll = 1052,
    kBrowsePack = 1011,
    kBrowseMapOnly = 1012,
    kBrowsePath = 1053,
    kBrowseImageSize = 1065,
    kBrowseReload = 1048,
    kBrowseCancel = 1060,
    kBrowseCacheBar = 1063,
    kBrowseFlush = 1064,
};

// What the browser sets off in the rest of the editor.
struct TextureBrowserEffects {
    std::function<void()> reloadShaders;            // "Listeyi Yenile": read the shader scripts again
    std::function<void(const std::string&)> log;    // a line for the editor's log
};

// The textures of one shader pack as a grid of thumbnails from the image cache. A double click
// makes the texture under the mouse the current texture and closes the dialog (an empty grid
// just closes).
class TextureBrowserDialog : public QDialog {
public:
    static constexpr int kMargin = 16;
    static constexpr int kCacheBarUnit = 500000;  // bytes per step of the cache bar

    struct Item {
        std::string path;     // image path relative to basepath
        std::string shader;   // the entry's shader name
        int width = -1, height = -1;  // known once drawn; -1 when the image cannot be read
    };

    TextureBrowserDialog(const TexDir& texDir, ImageCache& cache, const Options& options, TextureInfo& current,
                         TextureBrowserEffects effects, QWidget* parent = nullptr);

    const std::vector<Item>& items() const { return items_; }
    int selectedIndex() const { return selected_; }
    int cellSize() const;
    // Cells per row and whole rows that fit the grid (at least 1 each).
    int columns() const;
    int visibleRows() const;
    int scrollPosition() const;
    // The item a point of the grid falls on, limited to the list; -1 for an empty list.
    int indexAt(QPoint point) const;

    void clickAt(QPoint point);
    void doubleClickAt(QPoint point);
    void reloadList();
    void flushCache();

    // Draws the grid; called by the grid control's paint.
    void paintGrid(QWidget& grid);
    // The scroll range from the grid's size; called again when the grid is resized.
    void layOut();

private:
    void fillPacks(const std::string& keep);
    void rebuild();
    // A new list or a new cell size: from the top, with the first item selected.
    void restart();
    void showInformation();
    void showCacheUse();

    const TexDir& texDir_;
    ImageCache& cache_;
    const Options& options_;
    TextureInfo& current_;
    TextureBrowserEffects effects_;
    std::vector<Item> items_;
    int selected_ = 0;
    QFont gridFont_;
    QWidget* grid_;
    QScrollBar* scroll_;
    QComboBox* size_;
    QComboBox* pack_;
    QLabel* path_;
    QLabel* imageSize_;
    QProgressBar* cacheBar_;
};

// Runs the browser modally; 1 when a texture was chosen, 0 otherwise. The caller repaints the
// tool bar afterwards.
int RunTextureBrowser(QWidget* parent, const TexDir& texDir, ImageCache& cache, const Options& options,
                      TextureInfo& current, const TextureBrowserEffects& effects);

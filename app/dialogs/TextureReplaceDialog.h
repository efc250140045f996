#pragma once
#include <functional>
#include <string>

#include <QDialog>

class ImageCache;
class MapDocument;
class Options;
class Platform;
class QComboBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class TexDir;

inline constexpr int kTextureReplaceDialog = 179;
// Control numbers of the texture replace dialog.
enum TextureReplaceControl : int {
    kReplaceUsed = 1118,
    kReplaceUsedPicture = 1120,
    kReplaceNewName = 1121,
    kReplaceNewPicture = 1122,
    kReplaceShaders = 1119,
};

// Replaces one texture name on every brush face of the document: the name is chosen among those
// the faces use, the new one typed or chosen among the shaders.
class TextureReplaceDialog : public QDialog {
public:
    TextureReplaceDialog(MapDocument& document, const TexDir& texDir, ImageCache& cache, const Options& options,
                         Platform& platform, std::function<void()> refresh, QWidget* parent = nullptr);

    QComboBox* usedNames() const { return used_; }
    QLineEdit* newName() const { return newName_; }
    QTreeWidget* shaders() const { return shaders_; }
    // "Degistir": replaces, tells how many faces changed and closes; a new name that cannot stand
    // in a map file is refused and the dialog stays open.
    void replace();
    // The image a texture name is shown with: its shader's image, else the name read as a path.
    std::string imagePathFor(const std::string& name) const;

private:
    void shaderChosen(QTreeWidgetItem* item);

    MapDocument& document_;
    const TexDir& texDir_;
    const Options& options_;
    Platform& platform_;
    std::function<void()> refresh_;
    QComboBox* used_;
    QLineEdit* newName_;
    QTreeWidget* shaders_;
};

// Runs the dialog modally; 1 after a replacement, 0 when it was left without one.
int RunTextureReplaceDialog(QWidget* parent, MapDocument& document, const TexDir& texDir, ImageCache& cache,
                            const Options& options, Platform& platform, const std::function<void()>& refresh);

#pragma once
#include <string>

#include "app/toolpages/ToolPage.h"
#include "edit/TextureAlign.h"

class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class TexturePreview;
struct TextureInfo;

// Controls of the texture page (dialog 117).
enum TexturePageControl : int {
    kTexUScale = 1114, kTexVScale = 1017, kTexUOffset = 1016, kTexVOffset = 1018, kTexRotation = 1019,
    kTexUScaleSpin = 1170, kTexVScaleSpin = 1171, kTexRotationSpin = 1172, kTexUOffsetSpin = 1173,
    kTexVOffsetSpin = 1174, kTexApply = 1059, kTexFit = 1022, kTexFlipU = 1023, kTexFlipV = 1024,
    kTexName = 1115, kTexShaderTree = 1116, kTexReloadShaders = 1117, kTexOperation = 1175, kTexOrientation = 1176,
};

// The texture page: the current texture's preview, name and parameters, the fit, flip and apply
// buttons for the selection, and the texture work mode's operation and orientation.
class TexturePage : public ToolPage {
public:
    TexturePage(const ToolPageContext& context, QWidget* parent);

    // Writes the current texture into the fields and the preview.
    void showCurrentTexture();
    // Each field that reads as a number replaces its value in texture; then the fields show the
    // current texture again.
    void readFields(TextureInfo& texture);
    // The shader tree again from the texture directory: packs as roots, their shaders as children.
    void fillShaderTree();
    // The pop-up menus of the operation (198) and orientation (201) buttons.
    QMenu* operationMenu() const { return operationMenu_; }
    QMenu* orientationMenu() const { return orientationMenu_; }

private:
    QLineEdit* addField(int control);
    QSpinBox* addSpin(int control, int minimum, int maximum);
    void applyToSelection();
    FaceScope scope() const;
    std::string previewPath() const;
    void editSelection(void (*edit)(MapDocument&, FaceScope));
    void chooseShader(const QTreeWidgetItem* item);
    void setOperation(int op);
    void setOrientation(int orientation);
    void showOperation();

    TexturePreview* preview_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit *uScale_ = nullptr, *vScale_ = nullptr, *uOffset_ = nullptr, *vOffset_ = nullptr,
              *rotation_ = nullptr;
    QSpinBox *uScaleSpin_ = nullptr, *vScaleSpin_ = nullptr, *rotationSpin_ = nullptr, *uOffsetSpin_ = nullptr,
             *vOffsetSpin_ = nullptr;
    QTreeWidget* shaders_ = nullptr;
    QPushButton *operation_ = nullptr, *orientation_ = nullptr;
    QMenu *operationMenu_ = nullptr, *orientationMenu_ = nullptr;
};

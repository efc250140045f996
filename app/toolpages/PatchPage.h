#pragma once
#include <functional>

#include "app/toolpages/ToolPage.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QSlider;
class Selection;
struct Patch;

// Controls of the patch page (dialog 221).
enum PatchPageControl : int {
    kPatchShape = 1199, kPatchPlace = 1200, kPatchAdd = 1036, kPatchRemove = 1038, kPatchInvert = 1039,
    kPatchTranspose = 1040, kPatchRowDetail = 1202, kPatchColumnDetail = 1206, kPatchShowTriangles = 1201,
    kPatchFit = 1035, kPatchFitH = 1042, kPatchFitV = 1043, kPatchFlipH = 1037, kPatchFlipV = 1041,
    kPatchNatural = 1204, kPatchCapTexture = 1203, kPatchCap = 1205,
    kPatchScaleH = 1231, kPatchScaleV = 1017, kPatchOffsetH = 1233, kPatchOffsetV = 1234,
    kPatchScaleHSpin = 1232, kPatchScaleVSpin = 1235, kPatchOffsetHSpin = 1236, kPatchOffsetVSpin = 1237,
    kPatchApply = 1238,
};

// The patch page: new patches from the primitives into the held region, grid edits, caps and
// texturing of the selected patches, and the editor's tessellation densities.
class PatchPage : public ToolPage {
public:
    PatchPage(const ToolPageContext& context, QWidget* parent);

    // The pop-up menus of "Ekle..." (221), "Kaldir..." (222), "Cap Olustur" (223) and "Cap" (224).
    QMenu* addMenu() const { return addMenu_; }
    QMenu* removeMenu() const { return removeMenu_; }
    QMenu* capMenu() const { return capMenu_; }
    QMenu* capTextureMenu() const { return capTextureMenu_; }

private:
    // Every change of the document from this page goes through here, as one undo step named
    // caption: the edit reports whether it changed anything. The views are redrawn.
    void applyEdit(const char* caption, const std::function<bool(Selection&)>& edit);
    // applyEdit of an edit of each selected patch.
    void editPatches(const char* caption, const std::function<bool(Patch&)>& edit);
    void popupAt(QPushButton* button, QMenu* menu);
    void placePrimitive();
    void capEdges(int edge);
    void scaleAndOffset();
    void setDensity(bool rows, int density);

    QComboBox* shape_ = nullptr;
    QLineEdit *scaleH_ = nullptr, *scaleV_ = nullptr, *offsetH_ = nullptr, *offsetV_ = nullptr;
    QMenu *addMenu_ = nullptr, *removeMenu_ = nullptr, *capMenu_ = nullptr, *capTextureMenu_ = nullptr;
};

#pragma once
#include "app/toolpages/ToolPage.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

// Controls of the transform page (dialog 161).
enum TransformPageControl : int {
    kTrRotateXY = 1111, kTrRotateYZ = 1037, kTrRotateXZ = 1039, kTrAngle = 1112,
    kTrMirrorX = 1042, kTrMirrorY = 1043, kTrMirrorZ = 1041,
    kTrScaleX = 1015, kTrScaleY = 1016, kTrScaleZ = 1017, kTrScaleApply = 1159,
    kTrMoveX = 1018, kTrMoveY = 1019, kTrMoveZ = 1020, kTrMoveApply = 1044,
    kTrSkewAmount = 1114, kTrSkewDirX = 1166, kTrSkewDirY = 1167, kTrSkewDirZ = 1168,
    kTrSkewPlusX = 1113, kTrSkewMinusX = 1045, kTrSkewPlusY = 1046, kTrSkewMinusY = 1047,
    kTrSkewPlusZ = 1048, kTrSkewMinusZ = 1049,
    kTrScaleCheckX = 1153, kTrMoveCheckX = 1156,  // the Y and Z boxes follow each
};

// The transform page: rotate, mirror, scale, move and skew the selection by typed amounts.
class TransformPage : public ToolPage {
public:
    TransformPage(const ToolPageContext& context, QWidget* parent);

private:
    QLineEdit* addField(int control, const char* text);
    void rotate(char axis);
    void mirror(char axis);
    void scale();
    void translate();
    void skew(int side);

    QLineEdit* angle_ = nullptr;
    QLineEdit* skewAmount_ = nullptr;
    QLineEdit* scale_[3] = {};
    QLineEdit* move_[3] = {};
    QCheckBox* scaleAxis_[3] = {};
    QCheckBox* moveAxis_[3] = {};
    QRadioButton* skewDirection_[3] = {};
};

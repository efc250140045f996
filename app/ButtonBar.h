#pragma once
#include <string>

class QLineEdit;
class QWidget;
class Shell;

// Controls of the button bar (dialog 159).
enum ButtonBarControl : int {
    kBarModify = 1082,
    kBarPlaceEntity = 1090,
    kBarPlaceBrush = 1091,
    kBarApplyTexture = 1092,
    kBarCut = 1093,
    kBarSelectionKind = 1094,
    kBarLockTexture = 1083,
    kBarAutoSelect = 1087,
    kBarGrabFromCentre = 1086,
    kBarHandleSkew = 1089,
    kBarWorldOrient = 1088,
    kBarBrushToMesh = 1035,
    kBarPatchToMesh = 1037,
    kBarImportantMessage = 1212,
};

// Fills a new button bar host: the five work-mode buttons, the selection-kind button, the option
// check boxes, the two convert buttons and the important-message field, each with its tooltip,
// set from the shell's current state.
void fillButtonBar(Shell& shell, QWidget& bar);
// The mode buttons show the mode checked.
void showWorkModeOnButtonBar(QWidget& bar, int mode);
// The selection-kind button shows the picture of the kind.
void showSelectionKindOnButtonBar(QWidget& bar, int kind);
// Field 1212 of a button bar, or null (no bar).
QLineEdit* importantMessageField(QWidget* bar);

#pragma once
#include <optional>

#include <QDialog>

#include "core/Vector3.h"

class Platform;
class QLineEdit;

inline constexpr int kExtrudeDialog = 127;
enum ExtrudeDialogControl : int {
    kExtrudeX = 1239,
    kExtrudeY = 1241,
    kExtrudeZ = 1240,
    kExtrudeCount = 1242,
};

// What "Uygula" read: the direction (components that do not read are 0) and the step count (1
// when it does not read or is below 1).
struct ExtrudeRequest {
    Vector3 direction;
    int steps = 1;
};

// "Extrude mesh": the direction and the step count of an extrusion.
class ExtrudeDialog : public QDialog {
public:
    explicit ExtrudeDialog(QWidget* parent = nullptr);
    ExtrudeRequest request() const;

private:
    QLineEdit* fields_[4] = {};
};

// Runs the dialog (through the platform when there is one); the request on "Uygula", nothing on
// "Iptal" or closing.
std::optional<ExtrudeRequest> RunExtrudeDialog(QWidget* parent, Platform* platform);

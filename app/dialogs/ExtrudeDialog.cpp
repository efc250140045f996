/*
 * Asks for an extrusion's direction and step count and returns them as one value. RunExtrudeDialog
 * shows the modal dialog, directly or through the platform, and calls request() only after
 * acceptance, while the fields still exist. Text that cannot be used falls back to a default
 * instead of being refused.
 */
#include "app/dialogs/ExtrudeDialog.h"

#include <cmath>
#include <cstdio>

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Platform.h"
#include "app/dialogs/DialogControls.h"

namespace {
constexpr int kApply = 1;
constexpr int kCancel = 2;

// The leading number of the text as "%f" reads it; fallback when there is none or it is not finite.
float readFloat(const QLineEdit* field, float fallback) {
    float value = 0.0f;
    const std::string text = fromQt(field->text());
    // "%f" also accepts "inf" and "nan", so a successful read still needs the finite check.
    return std::sscanf(text.c_str(), "%f", &value) == 1 && std::isfinite(value) ? value : fallback;
}
}  // namespace

ExtrudeDialog::ExtrudeDialog(QWidget* parent) : QDialog(parent) {
    nameDialog(this, kExtrudeDialog, "Extrude mesh");
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    // The row order gives fields_ its meaning: request() takes entries 0 to 2 as x, y and z and
    // entry 3 as the step count.
    const struct {
        int control;
        const char* label;
        const char* initial;
    } rows[] = {
        {kExtrudeX, "X Yonu", "0"}, {kExtrudeY, "Y Yonu", "0"}, {kExtrudeZ, "Z Yonu", "0"}, {kExtrudeCount, "Kat Sayisi", "1"},
    };
    for (int i = 0; i < 4; ++i) {
        fields_[i] = makeControl<QLineEdit>(rows[i].control, this, QString(rows[i].initial));
        form->addRow(rows[i].label, fields_[i]);
    }
    column->addLayout(form);
    QWidget* buttons = makeOkCancel(this, kApply, kCancel);
    if (auto* apply = buttons->findChild<QPushButton*>(controlName(kApply))) apply->setText("Uygula");
    column->addWidget(buttons);
}

ExtrudeRequest ExtrudeDialog::request() const {
    ExtrudeRequest r;
    r.direction = {readFloat(fields_[0], 0.0f), readFloat(fields_[1], 0.0f), readFloat(fields_[2], 0.0f)};
    int steps = 0;
    const std::string text = fromQt(fields_[3]->text());
    // "%d" stops at the first character that is no digit, so "2.7" gives 2, while "0", "-3" and
    // "abc" give 1.
    r.steps = std::sscanf(text.c_str(), "%d", &steps) == 1 && steps >= 1 ? steps : 1;
    return r;
}

std::optional<ExtrudeRequest> RunExtrudeDialog(QWidget* parent, Platform* platform) {
    ExtrudeDialog dialog(parent);
    const auto run = [&dialog] { return dialog.exec() == QDialog::Accepted ? 1 : 0; };
    const int result = platform ? platform->runDialog(kExtrudeDialog, run) : run();
    if (result != 1) return std::nullopt;
    return dialog.request();
}

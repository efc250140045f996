/*
 * Shows a list of sizes and returns the entry picked, either as text or as a number.
 * RunThicknessDialog and RunSizeDialog go through runNumbered(), which offers the standard sizes
 * and converts the answer. RunSizeChoiceDialog takes any list and returns the text itself.
 */
#include "app/dialogs/SizeChoiceDialog.h"

#include <cstdio>

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include "app/dialogs/DialogControls.h"

namespace {
// Serves as the visible label and as the key RunSizeChoiceDialog compares to pick the dialog
// number, so changing the text affects both.
constexpr const char* kThicknessLabel = "Duvar buyuklugu:";
constexpr const char* kCutSizeLabel = "Kesik buyuklugu:";

// The dialog's result read as a whole number the way "%d" reads it; 0 when it is none.
int leadingNumber(const std::optional<std::string>& text) {
    int value = 0;
    // "16" gives 16 and "12 x" gives 12, while "x12" converts nothing and gives 0.
    if (!text || std::sscanf(text->c_str(), "%d", &value) != 1) return 0;
    return value;
}

int runNumbered(QWidget* parent, const char* label) {
    return leadingNumber(RunSizeChoiceDialog(parent, label, standardCutSizes(), kStandardCutSizePreselected));
}
}  // namespace

SizeChoiceDialog::SizeChoiceDialog(int number, const std::string& label, const std::vector<std::string>& choices,
                                   size_t preselected, QWidget* parent)
    : QDialog(parent) {
    nameDialog(this, number, number == kThicknessDialog ? "Hollow" : "Smooth");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(toQt(label), this));
    list_ = new QComboBox(this);
    list_->setObjectName(QStringLiteral("sizeList"));
    for (const std::string& choice : choices) list_->addItem(toQt(choice));
    // An index past the end is ignored, and the list stays on its first entry.
    if (preselected < choices.size()) list_->setCurrentIndex(static_cast<int>(preselected));
    layout->addWidget(list_);

    layout->addWidget(makeOkCancel(this));
    setMinimumWidth(240);
}

std::string SizeChoiceDialog::chosen() const { return fromQt(list_->currentText()); }

// Built on first use and kept until the program ends, so callers may hold the reference.
// Reordering the sizes moves the preselected one: index 4 is "16" now.
const std::vector<std::string>& standardCutSizes() {
    static const std::vector<std::string> sizes = {"2", "4", "8", "12", "16", "24", "32", "40", "48", "64"};
    return sizes;
}

std::optional<std::string> RunSizeChoiceDialog(QWidget* parent, const std::string& label,
                                               const std::vector<std::string>& choices, size_t preselected) {
    // Compares the characters, not the pointers, so an equal label from any caller selects the
    // thickness dialog.
    int number = label == kThicknessLabel ? kThicknessDialog : kCutSizeDialog;
    SizeChoiceDialog dialog(number, label, choices, preselected, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.chosen();
}

int RunThicknessDialog(QWidget* parent) { return runNumbered(parent, kThicknessLabel); }

int RunSizeDialog(QWidget* parent) { return runNumbered(parent, kCutSizeLabel); }

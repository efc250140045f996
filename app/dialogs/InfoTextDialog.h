#pragma once
#include <string>

#include <QDialog>

class QPlainTextEdit;
class QVBoxLayout;

inline constexpr int kInfoText = 1221;

// A dialog around one read-only text (control 1221) with a closing button below it; the brush,
// mesh and patch information dialogs add their own controls above the text.
class InfoTextDialog : public QDialog {
public:
    InfoTextDialog(int number, const char* caption, const std::string& text, QWidget* parent = nullptr);

    QPlainTextEdit* text() const { return text_; }

protected:
    // Controls inserted at the top of this layout stand above the text.
    QVBoxLayout* contentLayout() const { return layout_; }

private:
    QPlainTextEdit* text_;
    QVBoxLayout* layout_;
};

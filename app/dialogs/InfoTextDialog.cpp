/*
 * Builds a dialog around one read-only text and leaves its layout open, so that derived dialogs
 * can insert rows above the text after this constructor has run.
 */
#include "app/dialogs/InfoTextDialog.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/dialogs/DialogControls.h"

InfoTextDialog::InfoTextDialog(int number, const char* caption, const std::string& text, QWidget* parent)
    : QDialog(parent) {
    nameDialog(this, number, caption);
    text_ = makeControl<QPlainTextEdit>(kInfoText, this);
    text_->setReadOnly(true);
    text_->setPlainText(displayLines(text));
    layout_ = new QVBoxLayout(this);
    // The stretch gives the text all extra height when the dialog grows.
    layout_->addWidget(text_, 1);
    layout_->addWidget(makeCloseButton(this, "Cikis"));
    resize(320, 240);
}

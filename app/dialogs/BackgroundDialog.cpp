/*
 * Lets the user put an image behind one of the orthographic views or take it away while the dialog
 * stays open. The dialog does not touch the views itself: apply and remove pass the chosen title
 * to the callbacks in BackgroundViews and then ask for a refresh. Changes are made at once, so
 * closing the dialog neither confirms nor undoes them.
 */
#include "app/dialogs/BackgroundDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

#include "app/Platform.h"
#include "app/dialogs/DialogControls.h"

namespace {
// These titles fill the combo and are also what the callbacks receive.
constexpr const char* kViewTitles[] = {"XY", "YZ", "XZ"};
constexpr const char* kFileCaption = "DivuDireor";
}  // namespace

BackgroundDialog::BackgroundDialog(Platform& platform, BackgroundViews views, QWidget* parent)
    : QDialog(parent), platform_(platform), views_(std::move(views)) {
    nameDialog(this, kBackgroundDialog, "Bacground sec");
    viewCombo_ = makeControl<QComboBox>(kBackgroundView, this);
    for (const char* title : kViewTitles) viewCombo_->addItem(QString::fromUtf8(title));
    viewCombo_->setCurrentIndex(0);
    pathEdit_ = makeControl<QLineEdit>(kBackgroundPath, this);

    auto* browseButton = makeControl<QPushButton>(kBackgroundBrowse, this, QStringLiteral("Ara..."));
    auto* applyButton = makeControl<QPushButton>(kBackgroundApply, this, QStringLiteral("Uygula"));
    auto* removeButton = makeControl<QPushButton>(kBackgroundRemove, this, QStringLiteral("Kaldir"));
    auto* closeButton = makeControl<QPushButton>(kBackgroundClose, this, QStringLiteral("Tamam"));
    // Push buttons in a QDialog are auto default unless told otherwise; with that off, Enter goes
    // to the default button even while one of these has the focus.
    for (QPushButton* button : {browseButton, applyButton, removeButton}) button->setAutoDefault(false);
    closeButton->setDefault(true);
    connect(browseButton, &QPushButton::clicked, this, [this] { browse(); });
    connect(applyButton, &QPushButton::clicked, this, [this] { apply(); });
    connect(removeButton, &QPushButton::clicked, this, [this] { remove(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->addWidget(viewCombo_, 0, 0);
    layout->addWidget(pathEdit_, 1, 0, 1, 3);
    layout->addWidget(browseButton, 1, 3);
    layout->addWidget(applyButton, 2, 1);
    layout->addWidget(removeButton, 2, 2);
    layout->addWidget(closeButton, 2, 3);
    layout->setColumnStretch(0, 1);
    resize(380, 110);
}

std::string BackgroundDialog::chosenView() const {
    QString chosen = viewCombo_->currentText();
    // Returns the title from the table rather than the combo's text, so the callbacks get one
    // spelling; a text that matches none falls back to XY.
    for (const char* title : kViewTitles)
        if (chosen.compare(QString::fromUtf8(title), Qt::CaseInsensitive) == 0) return title;
    return kViewTitles[0];
}

void BackgroundDialog::browse() {
    // Only fills in the path; the view changes when apply runs. A cancelled chooser leaves the
    // typed path alone.
    if (std::optional<std::string> path = platform_.chooseOpenFile(this, openFileRequest("BMP")))
        pathEdit_->setText(toQt(*path));
}

void BackgroundDialog::apply() {
    std::string path = fromQt(pathEdit_->text());
    // An unset callback skips the message too, and the refresh follows even after a failure.
    if (views_.setImage && !views_.setImage(chosenView(), path))
        platform_.messageBox(this, "Dosya acilamadi: " + path, kFileCaption, MessageIcon::Warning,
                             MessageButtons::Ok);
    if (views_.refresh) views_.refresh();
}

void BackgroundDialog::remove() {
    if (views_.clearImage) views_.clearImage(chosenView());
    if (views_.refresh) views_.refresh();
}

void RunBackgroundDialog(QWidget* parent, Platform& platform, BackgroundViews views) {
    BackgroundDialog dialog(platform, std::move(views), parent);
    dialog.exec();
}

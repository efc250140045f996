/*
 * Builds a small modal box with the window's icon, a text about the editor and one button, and
 * runs it until it is closed.
 */
#include "app/dialogs/AboutDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "app/dialogs/DialogControls.h"

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    nameDialog(this, kAboutDialog, "Hakkinda");
    QIcon icon = parent ? parent->windowIcon() : QIcon();
    // Covers both a missing parent and a parent without an icon; otherwise the picture would be
    // blank.
    if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    auto* picture = new QLabel(this);
    picture->setPixmap(icon.pixmap(32, 32));
    auto* lines = new QLabel(QStringLiteral("DivuDireor harita editoru\nBrush, patch, mesh ve entity ile seviye "
                                            "yapimi, derleme ve onizleme"),
                             this);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("Tamam"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(controlName(kControlOk));
    ok->setDefault(true);
    // The button's AcceptRole makes the box emit accepted, which ends exec; the result is not
    // used.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->addWidget(picture, 0, 0, Qt::AlignTop);
    layout->addWidget(lines, 0, 1);
    layout->addWidget(buttons, 1, 0, 1, 2);
}

void RunAboutDialog(QWidget* parent) {
    AboutDialog dialog(parent);
    dialog.exec();
}

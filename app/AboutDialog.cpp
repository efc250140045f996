// The about box (dialog 177): an icon, two lines of text and "Tamam".
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "app/CommandTable.h"
#include "app/MainWindow.h"
#include "app/MenuCommands.h"
#include "app/Shell.h"

namespace {
constexpr int kAboutDialog = 177;

// The dialog lives on the stack and owns the layout, labels and button through their parent, so
// they go when it returns. exec blocks until the box closes and gives 1 for "Tamam" (accept) and 0
// for Escape or the window's close button.
int runAbout(Shell& shell) {
    QDialog dialog(shell.mainWindow());
    dialog.setObjectName("dialog177");
    dialog.setWindowTitle("Hakkinda");
    auto* layout = new QGridLayout(&dialog);
    auto* icon = new QLabel(&dialog);
    icon->setPixmap(dialog.style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    // The icon spans rows 0 and 1 of the first column, beside both lines of text.
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(new QLabel("DivuDireor harita editoru", &dialog), 0, 1);
    layout->addWidget(new QLabel("Brush, patch, mesh ve entity ile harita yapimi; LEV derleyicisi dahil", &dialog), 1, 1);
    auto* ok = new QPushButton("Tamam", &dialog);
    ok->setObjectName("ctl1");
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    layout->addWidget(ok, 2, 1, Qt::AlignRight);
    return dialog.exec();
}
}  // namespace

void installAboutDialog(CommandTable& commands, DialogTable& dialogs) {
    dialogs.add(kAboutDialog, runAbout);
    // This goes through the dialog number, so it relies on the registration above under the same
    // kAboutDialog.
    commands.add(kCmdAbout, [](Shell& shell) { shell.RunDialog(kAboutDialog); });
}

#pragma once
#include <functional>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include "app/dialogs/DialogControls.h"

// The control numbered id inside a dialog, or null.
template <typename W>
W* control(const QWidget* dialog, int id) {
    return dialog->findChild<W*>(controlName(id));
}

// Runs run() (which opens a modal dialog) and, once the dialog is up, hands it to drive. Returns
// the dialog's object name as drive saw it, or "" when no modal dialog ever appeared.
inline QString driveModal(const std::function<void(QDialog&)>& drive, const std::function<void()>& run) {
    QString seen;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        poll.stop();
        seen = dialog->objectName();
        drive(*dialog);
        // A drive that leaves the dialog open would hang the test: close it.
        if (dialog->isVisible()) dialog->reject();
    });
    poll.start();
    run();
    poll.stop();
    return seen;
}

/*
 * Answers the shell's requests with modal Qt dialogs and single-shot timers. Boxes and choosers
 * block until the user closes them and turn Qt's result into the platform's own types, with an
 * empty optional for a cancelled chooser. Timers are kept in a map by id from start until they
 * fire or are stopped, and that map decides who deletes them.
 */
#include "app/QtPlatform.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>
#include <QUrl>

// Only timers still pending are in the map; fired and stopped ones have already left it.
QtPlatform::~QtPlatform() {
    for (auto& [id, timer] : timers_) delete timer;
}

MessageAnswer QtPlatform::messageBox(QWidget* owner, const std::string& text, const std::string& caption,
                                     MessageIcon icon, MessageButtons buttons) {
    QMessageBox box(owner);
    box.setObjectName("messageBox");
    box.setWindowTitle(QString::fromStdString(caption));
    box.setText(QString::fromStdString(text));
    switch (icon) {
        case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MessageIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
        case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
        case MessageButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
        case MessageButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
        case MessageButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
        case MessageButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
    }
    switch (box.exec()) {
        case QMessageBox::Yes: return MessageAnswer::Yes;
        case QMessageBox::No: return MessageAnswer::No;
        case QMessageBox::Ok: return MessageAnswer::Ok;
        // Takes in Cancel and every result other than the three above.
        default: return MessageAnswer::Cancel;
    }
}

// Serves both choosers; save selects the accept mode, the file mode and the object name.
std::optional<std::string> QtPlatform::chooseFile(QWidget* owner, const FileChooserRequest& request, bool save) {
    QFileDialog dialog(owner, QString::fromStdString(request.title));
    dialog.setObjectName(save ? "saveFileDialog" : "openFileDialog");
    // Qt's own dialog matches the upper-case patterns without regard to case, as users of .map files expect.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(QString::fromStdString(request.filterText));
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The dialog itself does not ask before returning the path of an existing file.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // mustExist is read for opening only; a save chooser accepts a new name in any case.
        dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

std::optional<std::string> QtPlatform::chooseOpenFile(QWidget* owner, const FileChooserRequest& request) {
    return chooseFile(owner, request, false);
}

std::optional<std::string> QtPlatform::chooseSaveFile(QWidget* owner, const FileChooserRequest& request) {
    return chooseFile(owner, request, true);
}

std::optional<std::string> QtPlatform::browseFolder(QWidget* owner, const std::string& title) {
    QString folder = QFileDialog::getExistingDirectory(owner, QString::fromStdString(title), QString(),
                                                       QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (folder.isEmpty()) return std::nullopt;
    return folder.toStdString();
}

// Returns a fresh id for each timer, counted up from 1, so an old id does not stop a later timer.
int QtPlatform::startTimer(int milliseconds, std::function<void()> expired) {
    int id = nextTimer_++;
    auto* timer = new QTimer();
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, [this, id, expired = std::move(expired)]() {
        auto found = timers_.find(id);
        if (found != timers_.end()) {
            // The timer is still emitting its signal and its connection holds this lambda, so it
            // must not be deleted on the spot.
            found->second->deleteLater();
            timers_.erase(found);
        }
        // Runs after the entry is gone, so the callback may start a new timer, and stopping its
        // own id does nothing.
        expired();
    });
    timers_[id] = timer;
    timer->start(milliseconds);
    return id;
}

// Unknown, fired or already stopped ids are ignored.
void QtPlatform::stopTimer(int id) {
    auto found = timers_.find(id);
    if (found == timers_.end()) return;
    delete found->second;
    timers_.erase(found);
}

void QtPlatform::playSystemSound(const std::string&) {
    // The desktop offers no named sounds here; the bell is the closest alert.
    QApplication::beep();
}

bool QtPlatform::shellOpen(const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

// The number is not needed on the desktop; the dialog simply runs and its result is passed on.
int QtPlatform::runDialog(int, const std::function<int()>& run) { return run(); }

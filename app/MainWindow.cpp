/*
 * Turns the key, close and client resize events of the frame into calls on the handlers given at
 * construction. Each handler is tested before use, so it may be left empty.
 */
#include "app/MainWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "views/KeyCodes.h"

MainWindow::MainWindow(Handlers handlers) : handlers_(std::move(handlers)) {
    setObjectName("DivuDireor");
    setWindowTitle("Tarn Edit");
    client_ = new QWidget(this);
    client_->setObjectName("client");
    client_->setAutoFillBackground(true);
    QPalette grey = client_->palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    client_->setPalette(grey);
    // Resizes of the client reach this object through the filter.
    client_->installEventFilter(this);
    setCentralWidget(client_);
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    int code = virtualKeyCode(*event);
    if (code && handlers_.keyDown) handlers_.keyDown(code);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!destroyed_ && handlers_.mayClose && !handlers_.mayClose()) {
        event->ignore();
        return;
    }
    // The flag is set before the handler runs, so a further close event neither asks nor announces
    // again and is accepted.
    if (!destroyed_) {
        destroyed_ = true;
        if (handlers_.destroying) handlers_.destroying();
    }
    event->accept();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_ && event->type() == QEvent::Resize && handlers_.resized) handlers_.resized();
    return QMainWindow::eventFilter(watched, event);
}

/*
 * Gives each bar a bare widget named "dialog<number>", with a title and starting size only when it
 * floats, and passes its closing on to whoever created it.
 */
#include "app/BarHosts.h"

#include <QCloseEvent>

BarHost::BarHost(int dialogNumber, QWidget* parent, bool floating, std::function<void()> closed)
    : QWidget(parent, floating ? Qt::Tool : Qt::Widget), dialogNumber_(dialogNumber), closed_(std::move(closed)) {
    setObjectName(QString("dialog%1").arg(dialogNumber));
    setAutoFillBackground(true);
    if (floating) {
        setWindowTitle("DivuDireor Alet Bari");
        resize(kToolBarWidth, kFloatingHeight);
    }
}

void BarHost::useGreyBackground() {
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(grey);
}

void BarHost::closeEvent(QCloseEvent* event) {
    event->accept();
    // Empty when the creator gave no callback; calling it then would throw.
    if (closed_) closed_();
}

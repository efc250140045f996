/*
 * Gives each page its own copy of the context and hands unclaimed keys to the shell's handler, or
 * to QWidget when none is set.
 */
#include "app/toolpages/ToolPage.h"

#include <QKeyEvent>

ToolPage::ToolPage(int dialogNumber, const ToolPageContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    setObjectName(QString("dlg%1").arg(dialogNumber));
    setFocusPolicy(Qt::ClickFocus);
}

void ToolPage::keyPressEvent(QKeyEvent* event) {
    if (context_.keyPressed) context_.keyPressed(*event);
    else QWidget::keyPressEvent(event);
}

void ToolPage::refresh() const {
    if (context_.refresh) context_.refresh();
}

/*
 * Gives buttons and line edits whose minimum width is still zero a small explicit one, which
 * overrides their larger size hint in layouts.
 */
#include "app/toolpages/PageLayout.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QWidget>

namespace {
constexpr int kNarrowestControl = 20;
}

void fitToolBarWidth(QWidget& page) {
    for (QAbstractButton* button : page.findChildren<QAbstractButton*>())
        if (button->minimumWidth() == 0) button->setMinimumWidth(kNarrowestControl);
    for (QLineEdit* field : page.findChildren<QLineEdit*>())
        if (field->minimumWidth() == 0) field->setMinimumWidth(kNarrowestControl);
}

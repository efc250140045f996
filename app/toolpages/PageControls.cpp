/*
 * Leaves only a spin box's arrows, which never take keyboard focus.
 */
#include "app/toolpages/PageControls.h"

#include <QLineEdit>

ArrowSpin::ArrowSpin(QWidget* parent) : QSpinBox(parent) {
    lineEdit()->hide();
    setFixedWidth(20);
    setFocusPolicy(Qt::NoFocus);
}

#pragma once
#include <functional>
#include <iterator>

#include <QMenu>
#include <QSpinBox>

class QWidget;

// An up-down control: only the arrows show, the field beside it holds the value.
class ArrowSpin : public QSpinBox {
public:
    explicit ArrowSpin(QWidget* parent);
};

// A pop-up menu named objectName whose items call chosen with their position in the list.
template <typename Items>
QMenu* makePopupMenu(const char* objectName, const Items& items, QWidget* parent, const std::function<void(int)>& chosen) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(objectName);
    for (int i = 0; i < static_cast<int>(std::size(items)); ++i)
        QObject::connect(menu->addAction(items[i]), &QAction::triggered, parent, [chosen, i] { chosen(i); });
    return menu;
}

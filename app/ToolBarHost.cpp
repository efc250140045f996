#include "app/ToolBarHost.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/BarHosts.h"
#include "app/EditorGlobals.h"
#include "app/Layout.h"
#include "app/Shell.h"

namespace {
constexpr int kDockButtonWidth = 56;  // three fit the host's width

struct DockButton {
    int control;
    const char* caption;
    const char* tooltip;
    int dock;
};
constexpr DockButton kDockButtons[] = {
    {kToolsDockLeft, "<<<", "Alet barini sola yanastir", kDockLeft},
    {kToolsDockRight, ">>>", "Alet barini saga yanastir", kDockRight},
    {kToolsFloat, "|||", "Alet barini serbest yap", kDockFloating},
};
}  // namespace

void fillToolBarHost(Shell& shell, QWidget& host) {
    if (auto* bar = dynamic_cast<BarHost*>(&host)) bar->useGreyBackground();
    auto* column = new QVBoxLayout(&host);
    column->setContentsMargins(4, 4, 4, 4);
    auto* row = new QHBoxLayout();
    for (const DockButton& entry : kDockButtons) {
        auto* button = new QPushButton(entry.caption, &host);
        button->setObjectName(QString("ctl%1").arg(entry.control));
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedWidth(kDockButtonWidth);
        const int dock = entry.dock;
        QObject::connect(button, &QPushButton::clicked, &host, [&shell, dock] {
            shell.globals.options.toolsdock = dock;
            shell.HideToolBar();
            shell.ShowToolBar();
        });
        row->addWidget(button);
        shell.AddTooltip(&host, entry.control, entry.tooltip);
    }
    column->addLayout(row);
    column->addStretch(1);
}

/*
 * Fills a tool bar host with docking buttons, a row of tabs and the page of the chosen tab, and
 * gives the pages their access to the shell. fillToolBarHost lays out the buttons, then addPages
 * opens the first page and swaps pages as the tabs change. Each page is created with a new context
 * from toolPageContext, whose pointers and callbacks lead back to the shell, so the shell must
 * outlive the pages and contexts.
 */
#include "app/ToolBarHost.h"

#include <algorithm>
#include <memory>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "app/BarHosts.h"
#include "app/EditorGlobals.h"
#include "app/Layout.h"
#include "app/Shell.h"
#include "app/dialogs/TextureBrowserDialog.h"
#include "app/toolpages/TexturePage.h"
#include "app/toolpages/ToolPages.h"
#include "views/KeyCodes.h"
#include "views/OrthoView.h"
#include "views/PerspectiveView.h"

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
// The perspective camera stays at least this far from a box it is centred on, and otherwise backs
// off by this many of the box's diagonals.
constexpr float kNearestLook = 128.0f;
constexpr float kDiagonalsAway = 1.5f;

// Every orthographic view gets the box's middle at its own middle; the perspective camera keeps
// its direction and looks at the middle from far enough to see the whole box.
void centreViewsOn(Shell& shell, const Bounds& box) {
    const Vector3 centre = box.centre();
    for (OrthoView* view : {shell.viewXY(), shell.viewXZ(), shell.viewYZ()})
        if (view) view->camera.centre = centre;
    if (PerspectiveView* view = shell.viewPers()) {
        // The diagonal of a 64x64x32 box is 96, so away is 144; a cube of 32 would give about 83
        // and gets 128 instead.
        const float away = std::max(kNearestLook, length(box.max - box.min) * kDiagonalsAway);
        view->camera.position = centre - view->camera.direction() * away;
    }
    shell.RedrawViews();
}

}  // namespace

ToolPageContext toolPageContext(Shell& shell) {
    ToolPageContext context;
    context.tools = &shell.state.view.tools;
    context.options = &shell.globals.options;
    context.imageCache = &shell.globals.imageCache;
    context.texDir = &shell.globals.texDir;
    context.platform = &shell.platform;
    context.prefabsDir = shell.state.prefabsDir;
    context.refresh = [&shell] { shell.RefreshViewsAndStatus(); };
    context.placeSelection = [&shell] {
        shell.PlaceSelectionAtViewCentre();
        shell.ShowBounds();
    };
    context.reloadShaders = [&shell] { shell.ReloadShaders(); };
    context.browseTextures = [&shell] { shell.RunDialog(kTextureBrowserDialog); };
    context.showImportantMessage = [&shell](const std::string& text) { shell.ShowImportantMessage(text); };
    context.centreViews = [&shell](const Bounds& box) { centreViewsOn(shell, box); };
    context.perspectiveAxes = [&shell](Vector3& right, Vector3& up) {
        Vector3 direction;
        // Without a perspective view, right and up stay as the caller set them, so they need
        // values beforehand. basis takes up before right, the reverse of this callback.
        if (shell.viewPers()) shell.viewPers()->basis(direction, up, right);
    };
    context.setOption = [&shell](bool Options::*option, bool on) { shell.globals.options.*option = on; };
    context.keyPressed = [&shell](const QKeyEvent& event) {
        if (const int code = virtualKeyCode(event)) shell.HandleKey(code);
    };
    return context;
}

namespace {

// The tabs with the page of the chosen one below them; a page exists only while its tab is
// chosen, so each shows current values when it opens.
void addPages(Shell& shell, QWidget& host, QVBoxLayout& column) {
    auto* tabs = new QTabBar(&host);
    tabs->setObjectName("toolTabs");
    tabs->setExpanding(false);
    tabs->setUsesScrollButtons(true);
    tabs->setFocusPolicy(Qt::NoFocus);
    // The tab's position is the number createToolPage gets, so the two must agree on the order.
    for (int tab = 0; tab < kToolPageTabs; ++tab) tabs->addTab(toolPageTitle(tab));
    column.addWidget(tabs);
    auto* area = new QVBoxLayout();
    area->setContentsMargins(0, 2, 0, 0);
    column.addLayout(area, 1);
    // connect stores its own copy of the lambda below; through the shared pointer that copy and
    // the direct call work on the same page. The QPointer turns null by itself when the page is
    // destroyed elsewhere, for example along with the host.
    auto page = std::make_shared<QPointer<QWidget>>();
    const auto open = [&shell, &host, area, page](int tab) {
        // The old page goes before the new one is built, which also takes it out of the layout. On
        // the first call this deletes null, which does nothing.
        delete page->data();
        *page = createToolPage(tab, toolPageContext(shell), &host);
        area->addWidget(page->data());
    };
    QObject::connect(tabs, &QTabBar::currentChanged, &host, open);
    // The first addTab made tab 0 current before the signal was connected, so the first page has
    // to be opened by hand.
    open(tabs->currentIndex());
}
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
            // The option must be set before the bar is shown again, as that is when the new host
            // takes its place.
            shell.globals.options.toolsdock = dock;
            shell.HideToolBar();
            shell.ShowToolBar();
        });
        row->addWidget(button);
        shell.AddTooltip(&host, entry.control, entry.tooltip);
    }
    column->addLayout(row);
    addPages(shell, host, *column);
}

TexturePage* openTexturePage(const QWidget* host) {
    // While another tab is chosen there is no such child: findChild gives null and dynamic_cast
    // passes it through.
    return host ? dynamic_cast<TexturePage*>(host->findChild<QWidget*>("dlg117")) : nullptr;
}

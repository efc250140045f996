#include "app/Shell.h"

#include <cstdio>

#include <QAbstractButton>
#include <QApplication>
#include <QMenuBar>
#include <QScreen>

#include "app/BarHosts.h"
#include "app/EditorGlobals.h"
#include "app/Layout.h"
#include "app/Log.h"
#include "app/MainMenu.h"
#include "app/MainWindow.h"
#include "app/MenuCommands.h"
#include "app/SplitterKnob.h"
#include "app/StatusBar.h"
#include "resources/ResourceLog.h"
#include "views/OrthoView.h"
#include "views/PerspectiveView.h"

namespace {
Shell* live = nullptr;

constexpr const char* kInitialShader = "res_yok";
constexpr size_t kMaxTitleLength = 255;
constexpr int kSettingsDialog = 129;
// Button bar controls of the five work modes, in mode order.
constexpr int kModeButtons[] = {1082, 1090, 1091, 1092, 1093};

const std::vector<int>& modeItems() {
    static const std::vector<int> items = {kCmdModeModify, kCmdModePlaceEntity, kCmdModePlaceBrush, kCmdModeTexture,
                                           kCmdModeCut};
    return items;
}
}  // namespace

Shell::Shell(EditorGlobals& g, Platform& p) : globals(g), platform(p) {
    live = this;
    installAllCommands(commands, dialogs);
}

Shell::~Shell() {
    delete state.mainWindow;  // the views, bars and knob are its children
    setResourceLogSink({});
    if (live == this) live = nullptr;
}

Shell* Shell::current() { return live; }

QWidget* Shell::client() const { return state.mainWindow ? state.mainWindow->client() : nullptr; }

void Shell::startUp(const std::string& currentDirectory) {
    globals.document.clear();
    globals.dialogEntity.init();
    globals.clipboard.clear();

    state.currentDirectory = currentDirectory;
    state.logPath = currentDirectory + "/divudire.log";
    state.optionsPath = currentDirectory + "/divudire.ini";
    state.iconsDir = currentDirectory + "/icons/";
    state.prefabsDir = currentDirectory + "/prefabs/";
    std::remove(state.logPath.c_str());
    setLogPath(state.logPath);
    setResourceLogSink([](const std::string& line) { WriteLog("%s", line.c_str()); });

    // A missing options file leaves the defaults.
    globals.options.load(state.optionsPath);

    createWindows();

    if (!globals.entDefs.load(globals.options.otdfile)) {
        ShowMessage("Lutfen OTD dosyasini dogru secin", "", MessageIcon::Warning);
        RunDialog(kSettingsDialog);
    }
    SyncEditSettings();

    globals.imageCache.flush();
    NewMap();

    globals.entDefs.loadIcons(globals.texMgr, state.iconsDir);

    globals.texDir.clear();
    globals.texDir.build(globals.options.basepath + "/scripts/");
    globals.texDir.logContents();

    TextureInfo& texture = state.currentTexture;
    std::string image;
    if (globals.texDir.find(std::nullopt, kInitialShader, image)) {
        texture.textureName = kInitialShader;
        texture.texturePath = image;
    } else {
        consolePrint("Failed to find initial shader: %s\n", kInitialShader);
    }
    state.textureOrientation = kOrientFace;
    texture.surface.clear();
    texture.flags = 0;
    texture.rotation = 0.0f;
    texture.uOffset = texture.vOffset = 0.0f;
    texture.uScale = texture.vScale = 1.0f;
    state.textureOp = kTexSelectFace;

    SetWorkMode(kWorkModify);
    SetPerspectiveMode(kPerspectiveTextured);
    state.cutSide = 0;
    state.regionState = kRegionNone;
    SetSelectionKind(kSelectObjects);
    SetGridSize(globals.options.smallgrid);

    if (globals.options.toolbaron) ShowButtonBar();
    if (globals.options.dlgbaron) ShowToolBar();
}

void Shell::createWindows() {
    MainWindow::Handlers handlers;
    handlers.resized = [this] { LayoutWindows(); };
    handlers.keyDown = [this](int code) { HandleKey(code); };
    handlers.destroying = [this] { shutDownWindows(); };
    state.mainWindow = new MainWindow(std::move(handlers));
    menu_ = std::make_unique<MainMenu>(*state.mainWindow->menuBar(), commands,
                                       [this](int command) { HandleCommand(command); });
    state.markerPens = {QPen(QColor(216, 20, 10), 2), QPen(QColor(216, 20, 10), 1), QPen(QColor(56, 200, 150), 1),
                        QPen(QColor(255, 0, 0), 2)};
    globals.dialogEntity.init();

    QWidget* area = state.mainWindow->client();
    state.splitterKnob = new SplitterKnob(
        area, [this](QPoint point) { state.splitCentre = point; }, [this] { LayoutWindows(); });
    state.statusBar = new StatusBar(area);

    ViewShared& shared = state.view;
    shared.document = &globals.document;
    shared.options = &globals.options;
    shared.entDefs = &globals.entDefs;
    shared.texMgr = &globals.texMgr;
    shared.keyDown = state.keyDown.data();
    shared.handleKey = [this](int code) { HandleKey(code); };
    state.viewXZ = new OrthoView(kViewXZ, shared, area);
    state.viewYZ = new OrthoView(kViewYZ, shared, area);
    state.viewXY = new OrthoView(kViewXY, shared, area);
    state.viewPers = new PerspectiveView(shared, area);
    shared.viewXY = state.viewXY;
    shared.viewXZ = state.viewXZ;
    shared.viewYZ = state.viewYZ;
    shared.viewPers = state.viewPers;

    // Without a window manager a maximize request does nothing: start at the screen's size anyway.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        state.mainWindow->resize(screen->availableGeometry().size());
    state.mainWindow->showMaximized();
    const QRect r = area->rect();
    state.splitCentre = QPoint((r.left() + r.left() + r.width()) / 2, (r.top() + r.top() + r.height()) / 2);
    LayoutWindows();
}

int Shell::run() {
    const int code = QApplication::exec();
    globals.imageCache.flush();
    return code;
}

void Shell::closeMainWindow() {
    if (state.mainWindow) state.mainWindow->close();
}

void Shell::shutDownWindows() {
    if (shutDown_) return;
    shutDown_ = true;
    globals.options.dlgbaron = IsToolBarShown();
    globals.options.toolbaron = IsButtonBarShown();
    globals.options.save(state.optionsPath);
    state.markerPens = {};
    globals.document.clear();
    globals.dialogEntity.init();
    globals.clipboard.clear();
    QCoreApplication::exit(0);
}

void Shell::LayoutWindows() {
    if (!state.mainWindow || !state.statusBar) return;
    LayoutInput in;
    in.client = state.mainWindow->client()->rect();
    in.statusHeight = state.statusBar->height();
    in.buttonBarShown = state.buttonBar != nullptr;
    in.buttonBarHeight = state.buttonBar ? state.buttonBar->height() : 0;
    in.toolBarShown = state.toolBar != nullptr;
    in.toolsDock = state.toolBar && state.toolBar->isWindow() ? kDockFloating : globals.options.toolsdock;
    in.toolBarWidth = state.toolBar ? state.toolBar->width() : 0;
    in.splitCentre = state.splitCentre;
    const LayoutResult out = computeLayout(in);

    auto place = [](QWidget* window, const QRect& where) {
        window->setGeometry(where);
        window->update();
    };
    place(state.statusBar, out.statusBar);
    if (out.placeButtonBar) place(state.buttonBar, out.buttonBar);
    if (out.placeToolBar) place(state.toolBar, out.toolBar);
    if (state.splitterKnob) {
        place(state.splitterKnob, out.splitterKnob);
        state.splitterKnob->raise();
    }
    place(state.viewXZ, out.viewXZ);
    place(state.viewYZ, out.viewYZ);
    place(state.viewXY, out.viewXY);
    place(state.viewPers, out.viewPers);
}

void Shell::SetSplitCentre(QPoint screenPoint) {
    if (!state.mainWindow) return;
    const QPoint point = state.mainWindow->client()->mapFromGlobal(screenPoint);
    if (point == state.splitCentre) return;
    state.splitCentre = point;
    LayoutWindows();
}

void Shell::RedrawViews() { state.view.redrawAll(); }

void Shell::AddTooltip(QWidget* dialog, int control, const std::string& text) {
    if (!dialog) return;
    if (auto* target = dialog->findChild<QWidget*>(QString("ctl%1").arg(control)))
        target->setToolTip(QString::fromStdString(text));
}

void Shell::AddWindowTooltip(QWidget* window, const std::string& text) {
    if (window) window->setToolTip(QString::fromStdString(text));
}

void Shell::ShowButtonBar() {
    if (state.buttonBar || !state.mainWindow) return;
    menu_->setChecked(kCmdButtonBar, true);
    state.buttonBar = new BarHost(159, state.mainWindow->client(), false);
    state.buttonBar->resize(state.mainWindow->client()->width(), BarHost::kButtonBarHeight);
    if (fillButtonBar) fillButtonBar(*this, *state.buttonBar);
    state.buttonBar->show();
    LayoutWindows();
}

void Shell::HideButtonBar() {
    if (!state.mainWindow) return;
    menu_->setChecked(kCmdButtonBar, false);
    if (state.buttonBar) {
        state.buttonBar->hide();
        state.buttonBar->deleteLater();
        state.buttonBar = nullptr;
    }
    LayoutWindows();
}

void Shell::ShowToolBar() {
    if (state.toolBar || !state.mainWindow) return;
    menu_->setChecked(kCmdToolBar, true);
    const int dock = globals.options.toolsdock;
    if (dock == kDockLeft || dock == kDockRight) {
        state.toolBar = new BarHost(186, state.mainWindow->client(), false);
        state.toolBar->resize(BarHost::kToolBarWidth, state.mainWindow->client()->height());
    } else {
        state.toolBar = new BarHost(193, state.mainWindow, true, [this] { HideToolBar(); });
        state.toolBar->move(state.mainWindow->mapToGlobal(QPoint(40, 80)));
    }
    if (fillToolBar) fillToolBar(*this, *state.toolBar);
    state.toolBar->show();
    LayoutWindows();
}

void Shell::HideToolBar() {
    if (!state.mainWindow) return;
    menu_->setChecked(kCmdToolBar, false);
    if (state.toolBar) {
        state.toolBar->hide();
        state.toolBar->deleteLater();
        state.toolBar = nullptr;
    }
    LayoutWindows();
}

bool Shell::IsButtonBarShown() const { return menu_ && menu_->isChecked(kCmdButtonBar); }
bool Shell::IsToolBarShown() const { return menu_ && menu_->isChecked(kCmdToolBar); }

void Shell::SetWorkMode(int mode) {
    if (mode < kWorkModify || mode > kWorkCut) return;
    if (state.view.workMode == kWorkApplyTexture) globals.selection.clearFaces();
    state.view.workMode = mode;
    menu_->setRadio(modeItems(), modeItems()[mode]);
    if (state.buttonBar) {
        for (int i = 0; i < 5; ++i)
            if (auto* button = state.buttonBar->findChild<QAbstractButton*>(QString("ctl%1").arg(kModeButtons[i])))
                button->setChecked(i == mode);
    }
    state.regionState = kRegionNone;
    RefreshViewsAndStatus();
    if (mode == kWorkApplyTexture) globals.selection.facesFromBrushes();
    RefreshClassField();
}

void Shell::SetSelectionKind(int kind) {
    if (kind < kSelectObjects || kind > kSelectEdges) return;
    state.view.selectionKind = kind;
    globals.selection.kind = static_cast<SelectionKind>(kind);
    globals.selection.clearAll();
}

void Shell::SetGridSize(float size) {
    globals.options.smallgrid = size;
    globals.selection.settings.gridSpacing = size;
    int marked = kCmdGrid8;
    std::vector<int> group;
    for (const GridMenuItem& item : kGridMenuItems) {
        group.push_back(item.command);
        if (item.size == size) marked = item.command;
    }
    menu_->setRadio(group, marked);
    RefreshViewsAndStatus();
}

void Shell::HalveGrid() {
    const float grid = globals.options.smallgrid;
    if (grid > kGridMenuItems[0].size) SetGridSize(grid * 0.5f);
    else globals.options.smallgrid = globals.selection.settings.gridSpacing = kGridMenuItems[0].size;
}

void Shell::DoubleGrid() {
    const float largest = kGridMenuItems[std::size(kGridMenuItems) - 1].size;
    const float grid = globals.options.smallgrid;
    if (grid >= largest) globals.options.smallgrid = globals.selection.settings.gridSpacing = largest;
    else SetGridSize(grid * 2.0f);
}

void Shell::SetPerspectiveMode(int mode) {
    if (mode < kPerspectiveWire || mode > kPerspectiveTextured) return;
    state.view.perspectiveMode = mode;
    menu_->setRadio({kCmdPerspWire, kCmdPerspFlat, kCmdPerspTextured}, kCmdPerspWire + mode);
    RefreshViewsAndStatus();
}

void Shell::RefreshViewsAndStatus() {
    RedrawViews();
    if (!state.statusBar) return;
    globals.selection.recount();
    state.statusBar->setSelection(globals.selection.brushCount, globals.selection.entityCount);
    const Vector3 extent = state.regionCorner - state.regionAnchor;
    state.statusBar->setRegionSize(extent.x, extent.y, extent.z);
}

void Shell::SyncEditSettings() {
    const Options& options = globals.options;
    EditSettings& settings = globals.selection.settings;
    settings.gridSpacing = options.smallgrid;
    settings.grabFromCenter = options.grabfromcenter;
    settings.lockTexture = options.locktex;
    settings.patchTessN = options.patchtess_n;
    settings.patchTessM = options.patchtess_m;
    const EntDefs& defs = globals.entDefs;
    globals.selection.classBox = [&defs](const std::string& className, Vector3& min, Vector3& max) {
        Vector3 colour;
        int icon = -1;
        defs.renderInfo(className, min, max, colour, icon);
    };
}

void Shell::RefreshClassField() {
    if (state.statusBar) state.statusBar->setClassName(globals.selection.className());
}

void Shell::UpdateTitle() {
    if (!state.mainWindow) return;
    std::string title = "DivuDireor - " + state.currentFileName;
    if (title.size() > kMaxTitleLength) title.resize(kMaxTitleLength);
    state.mainWindow->setWindowTitle(QString::fromStdString(title));
}

void Shell::HandleCommand(int command) { commands.run(*this, command); }

int Shell::RunDialog(int number) {
    const DialogTable::Runner* runner = dialogs.find(number);
    return platform.runDialog(number, [this, runner] { return runner ? (*runner)(*this) : 0; });
}

MessageAnswer Shell::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                                 MessageButtons buttons) {
    return platform.messageBox(state.mainWindow, text, caption, icon, buttons);
}

/*
 * Builds the main window with its menu, bars and four views and ties them to the document through
 * callbacks. The constructor registers commands and dialogs; startUp then creates the windows and
 * sets the first modes, grid and texture, and run enters the event loop. Menu clicks and commands
 * from the views meet in HandleCommand, which runs the command table. Changes of mode or grid
 * mostly end in RefreshViewsAndStatus, which brings views, title, undo items and status bar up to
 * date. Closing the window leads to shutDownWindows, which saves the options and ends the loop.
 */
#include "app/Shell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include "app/BarHosts.h"
#include "app/ButtonBar.h"
#include "app/EditorGlobals.h"
#include "app/Layout.h"
#include "app/Log.h"
#include "app/MainMenu.h"
#include "app/MainWindow.h"
#include "app/MenuCommands.h"
#include "app/SplitterKnob.h"
#include "app/StatusBar.h"
#include "app/ToolBarHost.h"
#include "app/dialogs/EntityDialog.h"
#include "app/toolpages/TexturePage.h"
#include "edit/Clip.h"
#include "edit/TextureAlign.h"
#include "resources/ResourceLog.h"
#include "tools/Region.h"
#include "views/OrthoView.h"
#include "views/PerspectiveView.h"

namespace {
// The shell constructed last, or null once that one is destroyed.
Shell* live = nullptr;

constexpr const char* kInitialShader = "res_yok";
constexpr size_t kMaxTitleLength = 255;
constexpr int kSettingsDialog = 129;
constexpr int kImportantMessageTime = 5000;  // ms
constexpr float kDefaultGrid = 8.0f;
constexpr const char* kImportantSound = "SystemExclamation";
constexpr int kTitleFollowTime = 250;  // ms

// SetWorkMode indexes this list with the mode number, so the order must match the numbering of the
// kWork constants.
const std::vector<int>& modeItems() {
    static const std::vector<int> items = {kCmdModeModify, kCmdModePlaceEntity, kCmdModePlaceBrush, kCmdModeTexture,
                                           kCmdModeCut};
    return items;
}
}  // namespace

Shell::Shell(EditorGlobals& g, Platform& p) : globals(g), platform(p) {
    live = this;
    installAllCommands(commands, dialogs);
    // The scope operator picks the free function; the member of the same name hides it here.
    fillButtonBar = ::fillButtonBar;
    fillToolBar = fillToolBarHost;
}

Shell::~Shell() {
    // The timer's callback uses this shell and must not fire after it is gone.
    if (importantTimer_) platform.stopTimer(importantTimer_);
    delete state.mainWindow;  // the views, bars and knob are its children
    setResourceLogSink({});
    // A shell constructed later may have taken the place; it stays current.
    if (live == this) live = nullptr;
}

Shell* Shell::current() { return live; }

QWidget* Shell::dialogParent() const { return state.mainWindow; }

QWidget* Shell::client() const { return state.mainWindow ? state.mainWindow->client() : nullptr; }

// The order matters: the paths come before the log and the options, the options before the
// windows, and the windows before the first message and the menu marks.
void Shell::startUp(const std::string& currentDirectory) {
    globals.document.clear();
    globals.dialogEntity.init();
    globals.clipboard.clear();

    state.currentDirectory = currentDirectory;
    state.logPath = currentDirectory + "/divudire.log";
    state.optionsPath = currentDirectory + "/divudire.ini";
    state.iconsDir = currentDirectory + "/icons/";
    state.prefabsDir = currentDirectory + "/prefabs/";
    // Each start begins with an empty log.
    std::remove(state.logPath.c_str());
    setLogPath(state.logPath);
    setResourceLogSink([](const std::string& line) { WriteLog("%s", line.c_str()); });

    // A missing options file leaves the defaults.
    globals.options.load(state.optionsPath);

    createWindows();

    // Start-up goes on whatever the user does in the settings dialog; its result is not looked at.
    if (!globals.entDefs.load(globals.options.otdfile)) {
        ShowMessage("Lutfen OTD dosyasini dogru secin", "", MessageIcon::Warning);
        RunDialog(kSettingsDialog);
    }
    // Comes after the dialog, which may have changed the options, and before anything that uses
    // the selection's grid.
    SyncEditSettings();

    globals.imageCache.flush();
    NewMap();

    globals.entDefs.loadIcons(globals.texMgr, state.iconsDir);

    // Fills texDir, which the search for the initial shader below depends on.
    ReloadShaders();

    ToolState& tools = state.tools();
    TextureInfo& texture = tools.currentTexture;
    std::string image;
    // When the shader is not found, name and path stay as they were, while the remaining texture
    // fields are still reset below.
    if (globals.texDir.find(std::nullopt, kInitialShader, image)) {
        texture.textureName = kInitialShader;
        texture.texturePath = image;
    } else {
        consolePrint("Failed to find initial shader: %s\n", kInitialShader);
    }
    tools.textureOrientation = static_cast<int>(TextureOrientation::Face);
    texture.surface.clear();
    texture.flags = 0;
    texture.rotation = 0.0f;
    texture.uOffset = texture.vOffset = 0.0f;
    texture.uScale = texture.vScale = 1.0f;
    tools.textureOp = static_cast<int>(TextureOp::SelectFace);

    // From here on the setters mark menu items and redraw views, so createWindows must have run.
    SetWorkMode(kWorkModify);
    SetPerspectiveMode(kPerspectiveTextured);
    tools.cutSide = static_cast<int>(CutSide::Both);
    UpdateRegion(state.view.tools, ToolState::kRegionReset, Vector3{}, kViewYZ);
    SetSelectionKind(kSelectObjects);
    // Sends the loaded value through the setter, which replaces an unusable grid and marks the
    // menu item.
    SetGridSize(globals.options.smallgrid);

    // toolbaron belongs to the button bar and dlgbaron to the tool bar; shutDownWindows writes
    // them back in the same pairing.
    if (globals.options.toolbaron) ShowButtonBar();
    if (globals.options.dlgbaron) ShowToolBar();
    autosave.start();
}

// Creates the window first, then the menu, the knob and status bar, the shared view data and
// finally the views that use it.
void Shell::createWindows() {
    MainWindow::Handlers handlers;
    handlers.resized = [this] { LayoutWindows(); };
    handlers.keyDown = [this](int code) { HandleKey(code); };
    handlers.destroying = [this] { shutDownWindows(); };
    handlers.mayClose = [this] { return mayDiscardDocument(*this); };
    state.mainWindow = new MainWindow(std::move(handlers));
    // The title's unsaved-changes mark follows edits from anywhere, the views' drags included.
    auto* titleFollower = new QTimer(state.mainWindow);
    // The window is parent of the timer and context of the connection, so neither outlives it.
    QObject::connect(titleFollower, &QTimer::timeout, state.mainWindow, [this] { UpdateTitle(); });
    titleFollower->start(kTitleFollowTime);
    menu_ = std::make_unique<MainMenu>(*state.mainWindow->menuBar(), commands,
                                       [this](int command) { HandleCommand(command); });
    // Whatever changed the history last, an opened menu shows it.
    for (QMenu* submenu : state.mainWindow->menuBar()->findChildren<QMenu*>())
        QObject::connect(submenu, &QMenu::aboutToShow, [this] { UpdateUndoItems(); });
    state.markerPens = {QPen(QColor(216, 20, 10), 2), QPen(QColor(216, 20, 10), 1), QPen(QColor(56, 200, 150), 1),
                        QPen(QColor(255, 0, 0), 2)};
    globals.dialogEntity.init();

    QWidget* area = state.mainWindow->client();
    // The first callback only stores the new centre; the windows move when the knob calls the
    // second.
    state.splitterKnob = new SplitterKnob(
        area, [this](QPoint point) { state.splitCentre = point; }, [this] { LayoutWindows(); });
    state.statusBar = new StatusBar(area);

    // The views work on the objects in globals through these pointers, so globals must outlive the
    // windows.
    ViewShared& shared = state.view;
    shared.document = &globals.document;
    shared.options = &globals.options;
    shared.entDefs = &globals.entDefs;
    shared.texMgr = &globals.texMgr;
    // Hands out the key table itself, so the views see the shell's current key states.
    shared.keyDown = state.keyDown.data();
    shared.handleKey = [this](int code) { HandleKey(code); };
    shared.reportError = [this](const char* text) { ShowMessage(text); };
    shared.runCommand = [this](int command) { HandleCommand(command); };
    shared.showImportantMessage = [this](const std::string& text) { ShowImportantMessage(text); };
    shared.showPosition = [this](const std::string& text) {
        if (state.statusBar) state.statusBar->setPositionText(text);
    };
    // The coordinates are screen coordinates; SetSplitCentre maps them to the client area.
    shared.setSplitCentre = [this](int x, int y) { SetSplitCentre(QPoint(x, y)); };

    ToolContext& tools = shared.tools;
    tools.selection = &globals.selection;
    tools.editor = &globals.editor;
    tools.prompt = &prompt;
    tools.hooks.showRegionSize = [this](const Vector3& extent) {
        if (state.statusBar) state.statusBar->setRegionSize(extent.x, extent.y, extent.z);
    };
    tools.hooks.refreshViewsAndStatus = [this] { RefreshViewsAndStatus(); };
    tools.hooks.refreshClassField = [this] { RefreshClassField(); };
    // The texture page shows the current texture when it paints.
    tools.hooks.texturePanelChanged = [this] {
        if (TexturePage* page = openTexturePage(state.toolBar)) page->showCurrentTexture();
        if (state.toolBar) state.toolBar->update();
    };
    tools.hooks.readTexturePanel = [this](TextureInfo& texture) {
        if (TexturePage* page = openTexturePage(state.toolBar)) page->readFields(texture);
    };
    // Returns the shared dialogEntity, not a new one: its keys hold only until the next init. Null
    // means the dialog was not accepted.
    tools.hooks.newPointEntityDialog = [this]() -> Entity* {
        Entity& keys = globals.dialogEntity;
        keys.init();
        return EditEntityKeys(kEntityNewPoint, keys) ? &keys : nullptr;
    };
    // The views must exist before the window is resized and shown below: once there is a status
    // bar, LayoutWindows places all four without testing for null.
    state.viewXZ = new OrthoView(kViewXZ, shared, area);
    state.viewYZ = new OrthoView(kViewYZ, shared, area);
    state.viewXY = new OrthoView(kViewXY, shared, area);
    state.viewPers = new PerspectiveView(shared, area);
    // Set after all four are constructed, so a view's constructor cannot rely on finding the
    // others here.
    shared.viewXY = state.viewXY;
    shared.viewXZ = state.viewXZ;
    shared.viewYZ = state.viewYZ;
    shared.viewPers = state.viewPers;

    // Without a window manager a maximize request does nothing: start at the screen's size anyway.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        state.mainWindow->resize(screen->availableGeometry().size());
    state.mainWindow->showMaximized();
    const QRect r = area->rect();
    // The middle of the client area, rounded down: left 0 and width 1001 give (0 + 0 + 1001) / 2 =
    // 500.
    state.splitCentre = QPoint((r.left() + r.left() + r.width()) / 2, (r.top() + r.top() + r.height()) / 2);
    // Layouts caused by the resizes above still used the earlier split centre.
    LayoutWindows();
}

// Returns once shutDownWindows, or another exit call, has ended the loop.
int Shell::run() {
    const int code = QApplication::exec();
    globals.imageCache.flush();
    return code;
}

// Goes through the normal close event, so mayClose is asked here too.
void Shell::closeMainWindow() {
    if (state.mainWindow) state.mainWindow->close();
}

// Runs once; later calls return at the flag. The options are saved before the document and
// clipboard are emptied.
void Shell::shutDownWindows() {
    if (shutDown_) return;
    shutDown_ = true;
    autosave.stop();
    // Both answers come from the menu marks, which must still be as the user left them.
    globals.options.dlgbaron = IsToolBarShown();
    globals.options.toolbaron = IsButtonBarShown();
    globals.options.save(state.optionsPath);
    state.markerPens = {};
    globals.document.clear();
    globals.dialogEntity.init();
    globals.clipboard.clear();
    // Ends the loop in run; the window object itself lives on until the destructor deletes it.
    QCoreApplication::exit(0);
}

// Collects the current sizes, lets computeLayout work out the rectangles and applies them. Returns
// early while the status bar does not exist yet.
void Shell::LayoutWindows() {
    if (!state.mainWindow || !state.statusBar) return;
    LayoutInput in;
    in.client = state.mainWindow->client()->rect();
    in.statusHeight = state.statusBar->height();
    in.buttonBarShown = state.buttonBar != nullptr;
    in.buttonBarHeight = state.buttonBar ? state.buttonBar->height() : 0;
    in.toolBarShown = state.toolBar != nullptr;
    // ShowToolBar fixed the bar's form when it was made. A bar that is a window of its own counts
    // as floating even if toolsdock has changed since.
    in.toolsDock = state.toolBar && state.toolBar->isWindow() ? kDockFloating : globals.options.toolsdock;
    in.toolBarWidth = state.toolBar ? state.toolBar->width() : 0;
    in.splitCentre = state.splitCentre;
    const LayoutResult out = computeLayout(in);

    auto place = [](QWidget* window, const QRect& where) {
        window->setGeometry(where);
        window->update();
    };
    place(state.statusBar, out.statusBar);
    // The place flags may be set only for bars that exist, because place uses the window untested.
    if (out.placeButtonBar) place(state.buttonBar, out.buttonBar);
    if (out.placeToolBar) place(state.toolBar, out.toolBar);
    if (state.splitterKnob) {
        place(state.splitterKnob, out.splitterKnob);
        // The knob is a sibling of the views and would otherwise be covered by them.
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
    // An unchanged point needs no new layout.
    if (point == state.splitCentre) return;
    state.splitCentre = point;
    LayoutWindows();
}

void Shell::RedrawViews() { state.view.redrawAll(); }

// Finds the control by object name: control 1005 is the child "ctl1005". A missing dialog or
// control is ignored.
void Shell::AddTooltip(QWidget* dialog, int control, const std::string& text) {
    if (!dialog) return;
    if (auto* target = dialog->findChild<QWidget*>(QString("ctl%1").arg(control)))
        target->setToolTip(QString::fromStdString(text));
}

void Shell::AddWindowTooltip(QWidget* window, const std::string& text) {
    if (window) window->setToolTip(QString::fromStdString(text));
}

// Does nothing when the bar is already there, so repeated calls create no second one.
void Shell::ShowButtonBar() {
    if (state.buttonBar || !state.mainWindow) return;
    menu_->setChecked(kCmdButtonBar, true);
    state.buttonBar = new BarHost(159, state.mainWindow->client(), false);
    // LayoutWindows reads the height back from the bar, so it has to be set before the layout.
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
        // Cleared at once, although Qt deletes the bar later, so the layout below gives its room
        // to the views.
        state.buttonBar = nullptr;
    }
    LayoutWindows();
}

// A docked bar is a child of the client area and is placed by the layout. Any other dock value
// makes a floating window, whose callback leads to HideToolBar.
void Shell::ShowToolBar() {
    if (state.toolBar || !state.mainWindow) return;
    menu_->setChecked(kCmdToolBar, true);
    const int dock = globals.options.toolsdock;
    if (dock == kDockLeft || dock == kDockRight) {
        state.toolBar = new BarHost(186, state.mainWindow->client(), false);
        state.toolBar->resize(BarHost::kToolBarWidth, state.mainWindow->client()->height());
    } else {
        state.toolBar = new BarHost(193, state.mainWindow, true, [this] { HideToolBar(); });
    }
    if (fillToolBar) fillToolBar(*this, *state.toolBar);
    if (state.toolBar->isWindow()) {
        // Inside the right edge of the main window, where it hides the least of the views' middles.
        QWidget* area = state.mainWindow->client();
        const int top = (state.buttonBar ? state.buttonBar->height() : 0) + 8;
        // Eight pixels in from the right: an area 1200 wide and a bar 220 wide give x = 972. An
        // area too narrow for the bar gives 0.
        const QPoint corner(std::max(0, area->width() - state.toolBar->width() - 8), top);
        state.toolBar->move(area->mapToGlobal(corner));
    }
    state.toolBar->show();
    LayoutWindows();
}

void Shell::HideToolBar() {
    if (!state.mainWindow) return;
    menu_->setChecked(kCmdToolBar, false);
    if (state.toolBar) {
        state.toolBar->hide();
        // The call can come from the bar's own callback, so the bar must survive until control is
        // back in the event loop.
        state.toolBar->deleteLater();
        state.toolBar = nullptr;
    }
    LayoutWindows();
}

// The menu marks, not the bar pointers, are the record of what is shown; before the menu exists
// the answer is false.
bool Shell::IsButtonBarShown() const { return menu_ && menu_->isChecked(kCmdButtonBar); }
bool Shell::IsToolBarShown() const { return menu_ && menu_->isChecked(kCmdToolBar); }

// Modes out of range are ignored. Leaving texture mode drops the face selection and entering it
// takes the faces from the selected brushes; choosing it again does both, so the faces start
// afresh.
void Shell::SetWorkMode(int mode) {
    if (mode < kWorkModify || mode > kWorkCut) return;
    if (state.view.workMode == kWorkApplyTexture) globals.selection.clearFaces();
    state.view.workMode = mode;
    menu_->setRadio(modeItems(), modeItems()[mode]);
    if (state.buttonBar) showWorkModeOnButtonBar(*state.buttonBar, mode);
    UpdateRegion(state.view.tools, ToolState::kRegionReset, Vector3{}, kViewYZ);
    RefreshViewsAndStatus();
    if (mode == kWorkApplyTexture) globals.selection.facesFromBrushes();
    RefreshClassField();
}

// Does not redraw the views; callers that need it, such as CycleSelectionKind, refresh afterwards.
void Shell::SetSelectionKind(int kind) {
    if (kind < kSelectObjects || kind > kSelectEdges) return;
    globals.selection.setKind(static_cast<SelectionKind>(kind));
    if (state.buttonBar) showSelectionKindOnButtonBar(*state.buttonBar, kind);
}

void Shell::CycleSelectionKind() {
    SetSelectionKind(static_cast<int>(nextSelectionKind(globals.selection.kind)));
    RefreshViewsAndStatus();
}

// The comparison is written so that NaN fails it as well as zero and negative sizes; infinity is
// caught separately.
void Shell::SetGridSize(float size) {
    // The views and the snapping divide by the grid.
    if (!(size > 0.0f) || !std::isfinite(size)) size = kDefaultGrid;
    globals.options.smallgrid = size;
    // Stays marked when the size equals none in the menu table; the grid itself keeps the given
    // size.
    int marked = kCmdGrid8;
    std::vector<int> group;
    for (const GridMenuItem& item : kGridMenuItems) {
        group.push_back(item.command);
        if (item.size == size) marked = item.command;
    }
    menu_->setRadio(group, marked);
    RefreshViewsAndStatus();
}

// A grid of 8 becomes 4. The first table entry is taken as the lower limit, so the table must be
// in ascending order.
void Shell::HalveGrid() {
    const float grid = globals.options.smallgrid;
    if (grid > kGridMenuItems[0].size) SetGridSize(grid * 0.5f);
    else globals.options.smallgrid = kGridMenuItems[0].size;
}

// The counterpart of HalveGrid: 8 becomes 16, with the last table entry as the upper limit.
void Shell::DoubleGrid() {
    const float largest = kGridMenuItems[std::size(kGridMenuItems) - 1].size;
    const float grid = globals.options.smallgrid;
    if (grid >= largest) globals.options.smallgrid = largest;
    else SetGridSize(grid * 2.0f);
}

void Shell::SetPerspectiveMode(int mode) {
    if (mode < kPerspectiveWire || mode > kPerspectiveTextured) return;
    state.view.perspectiveMode = mode;
    // Adding the mode to the first command needs the three command numbers to be consecutive and
    // in mode order, with wire as mode 0.
    menu_->setRadio({kCmdPerspWire, kCmdPerspFlat, kCmdPerspTextured}, kCmdPerspWire + mode);
    RefreshViewsAndStatus();
}

void Shell::RefreshViewsAndStatus() {
    RedrawViews();
    UpdateUndoItems();
    UpdateTitle();
    if (!state.statusBar) return;
    // The counts are brought up to date before they are shown.
    globals.selection.recount();
    state.statusBar->setSelection(globals.selection.brushCount, globals.selection.entityCount);
    // Size per axis as corner minus anchor: anchor x 64 and corner x 192 give 128.
    const Vector3 extent = state.tools().regionCorner - state.tools().regionAnchor;
    state.statusBar->setRegionSize(extent.x, extent.y, extent.z);
}

void Shell::ReloadShaders() {
    // Without this, entries from an earlier base path would remain beside the new ones.
    globals.texDir.clear();
    globals.texDir.build(globals.options.basepath + "/scripts/");
    globals.texDir.logContents();
}

// Apart from the grid, the settings are copies, so this must be called again after the options
// change.
void Shell::SyncEditSettings() {
    const Options& options = globals.options;
    EditSettings& settings = globals.selection.settings;
    // The selection reads the grid from the options, its one owner.
    settings.sharedGrid = &options.smallgrid;
    settings.grabFromCenter = options.grabfromcenter;
    settings.lockTexture = options.locktex;
    settings.patchTessN = options.patchtess_n;
    settings.patchTessM = options.patchtess_m;
    const EntDefs& defs = globals.entDefs;
    // Holds the definitions by reference, so a later reload is seen without another call. Colour
    // and icon are fetched only because renderInfo delivers them with the box.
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
    // The mark's length is taken off the limit: a title of 300 characters is cut to 253, and with
    // " *" comes to 255.
    const std::string mark = unsaved.pending(globals.editor) ? " *" : "";
    // A long path gives way to the mark.
    if (title.size() + mark.size() > kMaxTitleLength) title.resize(kMaxTitleLength - mark.size());
    const QString shown = QString::fromStdString(title + mark);
    // The timer calls this four times a second, so the window is touched only when the text
    // differs.
    if (state.mainWindow->windowTitle() != shown) state.mainWindow->setWindowTitle(shown);
}

// The sound plays and the timer starts even when there is no button bar to show the text.
void Shell::ShowImportantMessage(const std::string& text) {
    platform.playSystemSound(kImportantSound);
    // A newer message gets its full time on screen.
    if (importantTimer_) platform.stopTimer(importantTimer_);
    importantTimer_ = platform.startTimer(kImportantMessageTime, [this] {
        // Cleared first, so neither a later message nor the destructor stops an id that has
        // already expired.
        importantTimer_ = 0;
        // The field is looked up again at expiry, since the bar may have been hidden or rebuilt
        // meanwhile.
        if (QLineEdit* field = importantMessageField(state.buttonBar)) field->clear();
    });
    QLineEdit* field = importantMessageField(state.buttonBar);
    if (!field) return;
    // The field is one line high: line breaks in a message show as blanks.
    QString shown = importantTimer_ ? QString::fromStdString(text) : QStringLiteral("timer Failed");
    field->setText(shown.replace("\r\n", " ").replace('\n', ' '));
}

void Shell::ShowBounds() { ShowSelectionBounds(state.view.tools, kViewYZ); }

// Any command may change the history, so the undo items are updated after each one.
void Shell::HandleCommand(int command) {
    commands.run(*this, command);
    UpdateUndoItems();
}

void Shell::UpdateUndoItems() {
    // A refresh can come before the menu has been created.
    if (!menu_) return;
    const Editor& editor = globals.editor;
    // A step "Sekil" gives "&Undo Sekil" before the tab; an empty step leaves the verb alone,
    // without a trailing blank.
    auto caption = [](const char* verb, const std::string& step, const char* keys) {
        return std::string(verb) + (step.empty() ? "" : " " + step) + "\t" + keys;
    };
    menu_->setEnabled(kCmdUndo, editor.canUndo());
    menu_->setEnabled(kCmdRedo, editor.canRedo());
    // The step's caption is asked for only when there is a step to undo.
    menu_->setText(kCmdUndo, caption("&Undo", editor.canUndo() ? editor.undoCaption() : "", "Ctrl+Z"));
    menu_->setText(kCmdRedo, caption("&Redo", editor.canRedo() ? editor.redoCaption() : "", "Shift+Ctrl+Z"));
}

// A number without a registered runner still goes to the platform, and its run function returns 0.
// The runner is held by pointer, so the table must not change during the call.
int Shell::RunDialog(int number) {
    const DialogTable::Runner* runner = dialogs.find(number);
    return RunDialog(number, [this, runner] { return runner ? (*runner)(*this) : 0; });
}

int Shell::RunDialog(int number, const std::function<int()>& run) { return platform.runDialog(number, run); }

// While there is no main window the owner is null, which gives a box without owner.
MessageAnswer Shell::ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                                 MessageButtons buttons) {
    return platform.messageBox(state.mainWindow, text, caption, icon, buttons);
}

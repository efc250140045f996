/*
 * Runs a level compile on a worker thread and shows its log in a modal dialog. start() builds a
 * job from the document and launches the thread; the job's callbacks queue lines in a Shared
 * object under a mutex, and a timer drains that queue through poll(), so the widgets are touched
 * on the GUI thread and not by the worker. When poll() sees the done flag it calls finish(), which
 * joins the thread and enables the controls again. compiling_ is the gate throughout: while it is
 * set, start(), chooseLev(), exit() and done() return without acting.
 */
#include "app/dialogs/CompileDialog.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <utility>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>

#include "app/Platform.h"
#include "app/dialogs/DialogControls.h"
#include "compiler/CompileJob.h"

namespace {
constexpr int kListFontPixels = 14;

// The progress lines that close a stage of the driver, in the order it writes them; the bar
// counts how far the compile got (a stage that is skipped leaves its step out).
const char* const kStageEnds[] = {"Done CSG...",       "DONE BSP...",  "Done PRT...",
                                  "Done VIS...",       "Done RAD...",  "Done Materials...",
                                  "Done Save Level Data...", "Done Free", "Done LEV"};
// Also the maximum of the stage bar, so an entry added to the table lengthens the bar with it.
constexpr int kStageCount = static_cast<int>(std::size(kStageEnds));

// "message @ milliseconds" -> "message".
std::string withoutStamp(const std::string& line) {
    // The last " @ " is the one cut at, so a message holding the same mark keeps its own: "a @ b @
    // 120" becomes "a @ b".
    size_t at = line.rfind(" @ ");
    return at == std::string::npos ? line : line.substr(0, at);
}

// A path whose file name is empty would scatter hidden part files (".geo", ...) in a folder.
bool namesAFile(const std::string& path) {
    // Both separators count. "maps/" leaves an empty name and is refused, as is "maps/.."; a path
    // without a separator is taken as the name itself.
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return !name.empty() && name != "." && name != "..";
}

QListWidget* makeLogList(int id, QWidget* parent) {
    auto* list = makeControl<QListWidget>(id, parent);
    useCourierFont(list);
    // Start from the font just set and change only its size, so the family and fixed pitch stay.
    QFont font = list->font();
    font.setPixelSize(kListFontPixels);
    list->setFont(font);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

QPushButton* makeButton(int id, const char* text, QWidget* parent) {
    auto* button = makeControl<QPushButton>(id, parent, QString::fromUtf8(text));
    // Push buttons in a QDialog are auto-default, so Enter would press whichever has the focus.
    // With that off, Enter goes to the one button made default explicitly.
    button->setAutoDefault(false);
    return button;
}

QAction* addCommand(QMenu* menu, int command, const char* text) {
    QAction* action = menu->addAction(QString::fromUtf8(text));
    // The number rides in the action's data, which is where menuAction() looks for it.
    action->setData(command);
    return action;
}
}  // namespace

std::string levPathForMap(const std::string& mapPath) {
    size_t slash = mapPath.find_last_of("/\\");
    size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = mapPath.rfind('.');
    // A dot counts only inside the file name and not as its first character. "maps/town.map" gives
    // "maps/town.lev"; in "maps.v2/town" the dot (4) lies before the name (8), so the result is
    // "maps.v2/town.lev"; "maps/.town" becomes "maps/.town.lev".
    bool hasExtension = dot != std::string::npos && dot > nameStart;
    return (hasExtension ? mapPath.substr(0, dot) : mapPath) + ".lev";
}

// What the worker hands to the dialog: its log lines and the end of the compile, under one lock.
struct CompileDialog::Shared {
    // One log line; error decides which of the two lists poll() puts it in.
    struct Line {
        bool error;
        std::string text;
    };
    std::mutex lock;
    std::deque<Line> lines;
    // Set once, after run() has returned, and under the same lock as written, so a reader that
    // sees done also sees the final result.
    bool done = false;
    bool written = false;

    // Called from the job's callbacks. The lock is held for the append alone, and poll() lists the
    // lines in the order they were pushed.
    void push(bool error, const std::string& text) {
        std::lock_guard<std::mutex> hold(lock);
        lines.push_back({error, text});
    }
};

CompileDialog::CompileDialog(const MapDocument& document, Platform& platform, const std::string& levPath,
                             LevPreviewOpener preview, QWidget* parent)
    : QDialog(parent), document_(document), platform_(platform), preview_(std::move(preview)) {
    nameDialog(this, kCompileDialog, "Haritayi Zenka icin Derle");

    auto* menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menu%1").arg(kCompileMenu));
    QMenu* compileMenu = menuBar->addMenu(QStringLiteral("Derle"));
    chooseAction_ = addCommand(compileMenu, kCompileMenuChooseLev, "LEV dosyasi sec");
    tryAction_ = addCommand(compileMenu, kCompileMenuTryLev, "LEV'i dene");
    compileMenu->addSeparator();
    startAction_ = addCommand(compileMenu, kCompileMenuStart, "Basla");
    exitAction_ = addCommand(compileMenu, kCompileMenuExit, "Cikis");
    menuBar->addAction(QStringLiteral("Opsiyonlar"));  // carries no command

    levPath_ = makeControl<QLineEdit>(kCompileLevPath, this);
    // The edit counts UTF-16 units while limitText() counts UTF-8 bytes, so the text is limited
    // again wherever it is read back.
    levPath_->setMaxLength(kMaxLevPathLength);
    levPath_->setText(toQt(limitText(levPath, kMaxLevPathLength)));
    progress_ = makeLogList(kCompileProgressList, this);
    errors_ = makeLogList(kCompileErrorList, this);
    startButton_ = makeButton(kCompileStart, "Basla", this);
    exitButton_ = makeButton(kCompileExit, "Cikis", this);
    // Enter therefore leaves the dialog rather than starting a compile.
    exitButton_->setDefault(true);
    showButton_ = makeButton(kCompileShowLev, "LEV'i goster", this);
    stageBar_ = new QProgressBar(this);
    stageBar_->setObjectName(QStringLiteral("compileStages"));
    stageBar_->setRange(0, kStageCount);
    stageBar_->setValue(0);
    stageBar_->setFormat(QStringLiteral("%v / %m asama"));
    stageText_ = new QLabel(QStringLiteral("Hazir"), this);
    stageText_->setObjectName(QStringLiteral("compileStageText"));

    // Each button shares its slot with a menu item, so the checks inside the slots cover both ways
    // in.
    connect(startButton_, &QPushButton::clicked, this, [this] { start(); });
    connect(startAction_, &QAction::triggered, this, [this] { start(); });
    connect(exitButton_, &QPushButton::clicked, this, [this] { exit(); });
    connect(exitAction_, &QAction::triggered, this, [this] { exit(); });
    connect(showButton_, &QPushButton::clicked, this, [this] { showLev(); });
    connect(tryAction_, &QAction::triggered, this, [this] { showLev(); });
    connect(chooseAction_, &QAction::triggered, this, [this] { chooseLev(); });
    // Without a preview there is nothing to show; the items say so by being grey.
    showButton_->setEnabled(static_cast<bool>(preview_));
    // setCompiling() leaves these two alone, so the state set here holds for the life of the
    // dialog.
    tryAction_->setEnabled(static_cast<bool>(preview_));

    // The timer is only configured here; it runs from start() to finish(), so an idle dialog does
    // no polling.
    timer_.setInterval(kCompilePollInterval);
    connect(&timer_, &QTimer::timeout, this, [this] { poll(); });

    auto* layout = new QGridLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(new QLabel(QStringLiteral("LEV Dosyasi"), this), 0, 0);
    layout->addWidget(levPath_, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(startButton_);
    buttons->addWidget(showButton_);
    buttons->addStretch(1);
    buttons->addWidget(exitButton_);
    layout->addLayout(buttons, 1, 0, 1, 2);
    layout->addWidget(stageBar_, 2, 0, 1, 2);
    layout->addWidget(stageText_, 3, 0, 1, 2);
    layout->addWidget(progress_, 4, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Onemli hatalar:"), this), 5, 0, 1, 2);
    layout->addWidget(errors_, 6, 0, 1, 2);
    // Spare height goes to the two lists, three parts to the progress log for one part to the
    // errors.
    layout->setRowStretch(4, 3);
    layout->setRowStretch(6, 1);
    resize(430, 530);
}

CompileDialog::~CompileDialog() {
    // Destroying a std::thread that is still joinable ends the program, and the worker uses job_
    // through a raw pointer, so it must end before the members go. This blocks until run()
    // returns.
    if (worker_.joinable()) worker_.join();
}

// Returns null for a number that none of the four actions carries.
QAction* CompileDialog::menuAction(int command) const {
    for (QAction* action : {chooseAction_, tryAction_, startAction_, exitAction_})
        if (action->data().toInt() == command) return action;
    return nullptr;
}

// Flag and controls change together, so what looks disabled is also refused by the methods that
// test compiling_.
void CompileDialog::setCompiling(bool compiling) {
    compiling_ = compiling;
    for (QWidget* widget : {static_cast<QWidget*>(levPath_), static_cast<QWidget*>(startButton_),
                            static_cast<QWidget*>(exitButton_)})
        widget->setEnabled(!compiling);
    startAction_->setEnabled(!compiling);
    exitAction_->setEnabled(!compiling);
    chooseAction_->setEnabled(!compiling);
}

void CompileDialog::start() {
    // start() can be called directly, so the disabled button alone would not keep a second compile
    // out.
    if (compiling_) return;
    // Cleared before the path is checked, so a refusal stands alone in the error list.
    progress_->clear();
    errors_->clear();
    std::string path = limitText(fromQt(levPath_->text()), kMaxLevPathLength);
    if (!namesAFile(path)) {
        errors_->addItem(toQt("LEV dosyasi adi gecersiz: '" + path + "'"));
        stageText_->setText(QStringLiteral("Derlenmedi: LEV dosyasi adi gecersiz"));
        return;
    }

    // The previous worker has ended (the button was disabled until it did); its copy goes now.
    if (worker_.joinable()) worker_.join();
    // Freed before the new job is made; relying on the assignment below would build the second
    // copy while the first still existed.
    job_.reset();
    // Each compile gets its own queue. With the old one, done would still be true and the first
    // poll() would finish the new compile at once.
    shared_ = std::make_shared<Shared>();
    // The callbacks and the thread hold this pointer instead of the dialog, so the queue lives as
    // long as one of them needs it.
    std::shared_ptr<Shared> shared = shared_;
    CompileJobOptions options;
    options.levPath = path;
    options.progress = [shared](const std::string& line) { shared->push(false, line); };
    options.error = [shared](const std::string& line) { shared->push(true, line); };
    options.threads = 0;  // all cores
    job_ = std::make_unique<CompileJob>(document_, std::move(options));

    // An empty stage makes showStage() write "basliyor" until the first progress line arrives.
    lastStage_.clear();
    stageBar_->setValue(0);
    // Must be set before showStage(), which measures the elapsed time from it.
    started_ = std::chrono::steady_clock::now();
    setCompiling(true);
    showStage();
    // A raw pointer is enough because job_ is reset only after the worker is joined: finish()
    // joins before it clears compiling_, and done() refuses while that flag is set.
    CompileJob* job = job_.get();
    worker_ = std::thread([shared, job] {
        bool written = job->run();
        // Taken only after run() has returned: the job's callbacks lock the same non-recursive
        // mutex in push(), so holding it during run() would deadlock.
        std::lock_guard<std::mutex> hold(shared->lock);
        shared->written = written;
        shared->done = true;
    });
    timer_.start();
}

void CompileDialog::poll() {
    // No queue exists until the first start() gets past its path check.
    if (!shared_) return;
    std::deque<Shared::Line> lines;
    bool done, written;
    {
        std::lock_guard<std::mutex> hold(shared_->lock);
        // Swapping keeps the lock short, as the slow widget work happens outside it. The flags are
        // read under the same lock, so when done is true this batch also holds the lines pushed
        // before the end.
        lines.swap(shared_->lines);
        done = shared_->done;
        written = shared_->written;
    }
    bool newProgress = false;
    for (const Shared::Line& line : lines) {
        if (line.error) {
            errors_->addItem(toQt(line.text));
        } else {
            addProgress(line.text);
            newProgress = true;
        }
    }
    // Scrolled once for the whole batch, not for each line.
    if (newProgress) progress_->scrollToBottom();
    if (!lines.empty() && lines.back().error) errors_->scrollToBottom();
    // done stays true in the queue after the end, so compiling_ is what stops a later poll() from
    // finishing twice.
    if (done && compiling_) finish(written);
    else if (compiling_) showStage();
}

void CompileDialog::addProgress(const std::string& line) {
    progress_->addItem(toQt(line));
    lastStage_ = withoutStamp(line);
    // lastStage_ is a std::string, so the table entries are compared by content, not by pointer. A
    // hit moves the bar to index + 1 and never backwards: "DONE BSP... @ 812" is index 1 and shows
    // 2 of 9; if VIS is skipped, "Done RAD..." goes straight to 5.
    auto found = std::find(std::begin(kStageEnds), std::end(kStageEnds), lastStage_);
    if (found != std::end(kStageEnds))
        stageBar_->setValue(std::max(stageBar_->value(), static_cast<int>(found - std::begin(kStageEnds)) + 1));
}

// Called on every poll() during a compile, so the seconds advance even when no new line comes.
// Fractions are cut off: 1.9 s shows as 1.
void CompileDialog::showStage() {
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started_);
    std::string stage = lastStage_.empty() ? "basliyor" : lastStage_;
    stageText_->setText(toQt(formatText("Derleniyor: %s (%lld s)", stage.c_str(),
                                        static_cast<long long>(seconds.count()))));
}

void CompileDialog::finish(bool written) {
    // Setting done is the worker's last step, so this wait is short.
    if (worker_.joinable()) worker_.join();
    timer_.stop();
    lastWritten_ = written;
    // Skipped stages would leave the bar short, so it is filled here whether or not the file was
    // written; the text below tells the outcome.
    stageBar_->setValue(kStageCount);
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started_);
    stageText_->setText(toQt(formatText(written ? "Bitti: LEV dosyasi yazildi (%lld s)"
                                                : "Bitti: LEV dosyasi yazilamadi (%lld s)",
                                        static_cast<long long>(seconds.count()))));
    // Comes after the join, because it opens the way for start() and done(), which free the job.
    setCompiling(false);
}

void CompileDialog::exit() {
    if (!compiling_) done(1);
}

// The path comes from the edit box, not from the last compile, so an edited path previews a
// different file.
void CompileDialog::showLev() {
    // Stays available during a compile: it shows whatever LEV file is on disk at the moment.
    if (preview_) preview_(this, limitText(fromQt(levPath_->text()), kMaxLevPathLength));
}

void CompileDialog::chooseLev() {
    if (compiling_) return;
    // Only the edit box changes here; the path is used at the next start() or showLev(). An empty
    // result leaves the old path in place.
    if (std::optional<std::string> path = platform_.chooseSaveFile(this, saveFileRequest("LEV")))
        levPath_->setText(toQt(limitText(*path, kMaxLevPathLength)));
}

// QDialog's accept() and reject() both end up here, so this one check covers them.
void CompileDialog::done(int result) {
    if (compiling_) return;
    job_.reset();  // the compile copy is freed with the dialog's end
    QDialog::done(result);
}

// The dialog keeps references to document and platform, so both must outlive this call.
int RunCompileDialog(QWidget* parent, const MapDocument& document, Platform& platform, const std::string& levPath,
                     LevPreviewOpener preview) {
    CompileDialog dialog(document, platform, levPath, std::move(preview), parent);
    return dialog.exec();
}

#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <QDialog>
#include <QTimer>

class CompileJob;
class MapDocument;
class Platform;
class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

inline constexpr int kCompileDialog = 205;
inline constexpr int kCompileMenu = 208;
inline constexpr int kCompileStart = 1035;
inline constexpr int kCompileExit = 1179;
inline constexpr int kCompileShowLev = 1186;
inline constexpr int kCompileLevPath = 1178;
inline constexpr int kCompileProgressList = 1177;
inline constexpr int kCompileErrorList = 1180;
// Commands of the dialog's own menu.
inline constexpr int kCompileMenuChooseLev = 40182;
inline constexpr int kCompileMenuTryLev = 40183;
inline constexpr int kCompileMenuStart = 40184;
inline constexpr int kCompileMenuExit = 40185;
// The longest LEV path the edit box takes.
inline constexpr int kMaxLevPathLength = 259;
// How often the dialog looks at the worker (milliseconds).
inline constexpr int kCompilePollInterval = 100;

// Opens the level preview of a LEV file, modally, owned by parent.
using LevPreviewOpener = std::function<void(QWidget* parent, const std::string& levPath)>;

// The map path with the extension ".lev" in place of its own (added when it has none).
std::string levPathForMap(const std::string& mapPath);

// Compiles the editor's document into a LEV file on a worker thread. The progress lines arrive
// in list 1177, the important errors in list 1180; while a compile runs, the path, "Basla" and
// "Cikis" are disabled and the dialog cannot be closed. Every "Basla" compiles a fresh copy of
// the document as it is at that moment.
class CompileDialog : public QDialog {
public:
    // preview may be empty: the preview button and menu item are then disabled.
    CompileDialog(const MapDocument& document, Platform& platform, const std::string& levPath,
                  LevPreviewOpener preview, QWidget* parent = nullptr);
    // Waits for a running worker, which holds the compile copy and the log queue.
    ~CompileDialog() override;

    // "Basla": refused with a line in the error list when the path names no file.
    void start();
    // "Cikis": result 1; does nothing while compiling.
    void exit();
    // "LEV'i goster" and "LEV'i dene".
    void showLev();
    // "LEV dosyasi sec": the save chooser for type "LEV".
    void chooseLev();
    // Moves the worker's lines into the lists and notices the end of the compile (the timer
    // calls it; tests may too).
    void poll();

    bool isCompiling() const { return compiling_; }
    // Whether the last compile wrote its LEV file.
    bool lastCompileWritten() const { return lastWritten_; }
    QAction* menuAction(int command) const;
    QLineEdit* levPath() const { return levPath_; }
    QListWidget* progressList() const { return progress_; }
    QListWidget* errorList() const { return errors_; }
    QProgressBar* stageBar() const { return stageBar_; }
    QLabel* stageText() const { return stageText_; }

    // Closing (close box, Escape, accept) is refused while a compile runs.
    void done(int result) override;

private:
    struct Shared;

    void setCompiling(bool compiling);
    void addProgress(const std::string& line);
    void finish(bool written);
    void showStage();

    const MapDocument& document_;
    Platform& platform_;
    LevPreviewOpener preview_;
    QLineEdit* levPath_;
    QListWidget* progress_;
    QListWidget* errors_;
    QPushButton* startButton_;
    QPushButton* exitButton_;
    QPushButton* showButton_;
    QProgressBar* stageBar_;
    QLabel* stageText_;
    QAction* startAction_;
    QAction* exitAction_;
    QAction* chooseAction_;
    QAction* tryAction_;
    QTimer timer_;

    std::shared_ptr<Shared> shared_;
    std::unique_ptr<CompileJob> job_;  // holds the compile copy until the next "Basla" or the end
    std::thread worker_;
    bool compiling_ = false;
    bool lastWritten_ = false;
    std::string lastStage_;
    std::chrono::steady_clock::time_point started_;
};

// Runs the dialog modally; its result (1 after "Cikis").
int RunCompileDialog(QWidget* parent, const MapDocument& document, Platform& platform, const std::string& levPath,
                     LevPreviewOpener preview);

#include "app/Autosave.h"

#include <QTimer>

#include "app/EditorGlobals.h"
#include "app/Shell.h"
#include "app/StatusBar.h"

namespace {
constexpr const char* kCaption = "DivuDireor";
constexpr const char* kRecoveryQuestion =
    "Editor son calismada duzgun kapanmadi. En son otomatik kayit acilsin mi?\n";
constexpr const char* kWriteFailed = "Otomatik kayit yazilamadi: ";
}  // namespace

Autosave::Autosave(Shell& shell) : shell_(shell) {}

Autosave::~Autosave() = default;

std::string Autosave::folder() const { return autosaveFolderFor(shell_.state.optionsPath); }

int Autosave::period() const { return timer_ ? timer_->interval() : kPeriod; }

void Autosave::start() {
    const std::string lockPath = lockPathFor(shell_.state.optionsPath);
    switch (lockState(lockPath)) {
        case LockState::Running:
            // Another editor runs on this options file: its lock stays its own, so this editor
            // neither writes over it nor removes it at shutdown.
            break;
        case LockState::LeftBehind: offerRecovery(); [[fallthrough]];
        case LockState::Absent: lock_.create(lockPath); break;
    }
    if (!timer_) {
        timer_ = std::make_unique<QTimer>();
        QObject::connect(timer_.get(), &QTimer::timeout, [this] {
            claimLock();
            saveNow();
        });
    }
    timer_->start(kPeriod);
}

void Autosave::claimLock() {
    const std::string lockPath = lockPathFor(shell_.state.optionsPath);
    // A lock left behind by a crash of the other editor stays for the next start to find.
    if (!lock_.held() && lockState(lockPath) == LockState::Absent) lock_.create(lockPath);
}

void Autosave::offerRecovery() {
    const std::optional<std::string> newest = newestRecoverableAutosave(folder());
    if (!newest) return;
    if (shell_.ShowMessage(kRecoveryQuestion + *newest, kCaption, MessageIcon::Question, MessageButtons::YesNo) !=
        MessageAnswer::Yes)
        return;
    if (!shell_.OpenMap(*newest)) return;
    // Untitled, so that Ctrl+S asks where the recovered map belongs instead of writing over the
    // autosave (which the rotation would delete later).
    shell_.state.currentFileName = kUntitledMap;
    shell_.unsaved.markUnsaved();
    shell_.UpdateTitle();
}

bool Autosave::saveNow() {
    const MapDocument& document = shell_.globals.document;
    if (!shell_.unsaved.pending(shell_.globals.editor) || writtenRevision_ == document.revision()) return false;
    const bool written =
        writeAutosave(folder(), autosaveMapName(shell_.state.currentFileName), document.saveToText()).has_value();
    if (written) {
        writtenRevision_ = document.revision();
        if (failureReported_ && shell_.statusBar()) shell_.statusBar()->setNotice("");
        failureReported_ = false;
    } else if (!failureReported_) {
        failureReported_ = true;
        if (shell_.statusBar()) shell_.statusBar()->setNotice(kWriteFailed + folder());
    }
    if (timer_ && timer_->isActive()) timer_->setInterval(written ? kPeriod : kRetryPeriod);
    return written;
}

void Autosave::stop() {
    if (timer_) timer_->stop();
    lock_.release();
}

#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/AutosaveFiles.h"

class QTimer;
class Shell;

// Every five minutes while the map has unsaved changes a copy goes into the autosave folder
// beside the options file. A lock file marks the running editor; a start after a run that left
// its lock behind offers the newest readable autosave back.
class Autosave {
public:
    static constexpr int kPeriod = 5 * 60 * 1000;  // ms
    // After a write failed: sooner than a whole period, without a report each time.
    static constexpr int kRetryPeriod = 60 * 1000;  // ms

    explicit Autosave(Shell& shell);
    ~Autosave();
    Autosave(const Autosave&) = delete;
    Autosave& operator=(const Autosave&) = delete;

    // Start-up: the recovery offer when the previous run left its lock, then this run's lock and
    // the timer. With another editor running on the same options file there is no offer and
    // its lock is left as it is.
    void start();
    // One period: writes the document when it has changes that neither the map file nor an earlier
    // autosave holds. True when a file was written. A failure is reported once in the status bar
    // and tried again; a later success clears the report.
    bool saveNow();
    // Takes the lock once the other editor that held it at start-up has shut down, so that a
    // crash of this one is noticed too. Each period runs it before saveNow.
    void claimLock();
    // Clean shutdown: no more autosaves, the lock removed.
    void stop();

    std::string folder() const;
    int period() const;

private:
    void offerRecovery();

    Shell& shell_;
    std::unique_ptr<QTimer> timer_;
    EditorLock lock_;
    std::optional<uint64_t> writtenRevision_;
    bool failureReported_ = false;
};

#pragma once
#include <functional>
#include <optional>
#include <string>

class QWidget;

// What the shell asks of the window system beyond its own windows. The Qt implementation talks to
// the desktop; the headless one answers from scripted queues so start-up and commands run in tests.
enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct FileChooserRequest {
    std::string title;
    std::string filterText;  // "MAP Dosyalari(*.MAP)"
    std::string pattern;     // "*.MAP"
    bool mustExist = false;  // open choosers want an existing file
};

// Choosers built from a three-letter type ("MAP", "STM", "3DS", "CRB", "LEV", "BMP").
FileChooserRequest openFileRequest(const std::string& type);
FileChooserRequest saveFileRequest(const std::string& type);

class Platform {
public:
    virtual ~Platform() = default;

    // owner may be null (a box without owner).
    virtual MessageAnswer messageBox(QWidget* owner, const std::string& text, const std::string& caption,
                                     MessageIcon icon, MessageButtons buttons) = 0;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<std::string> chooseOpenFile(QWidget* owner, const FileChooserRequest& request) = 0;
    virtual std::optional<std::string> chooseSaveFile(QWidget* owner, const FileChooserRequest& request) = 0;
    virtual std::optional<std::string> browseFolder(QWidget* owner, const std::string& title) = 0;

    // One-shot timer; returns its id, 0 when no timer could be made.
    virtual int startTimer(int milliseconds, std::function<void()> expired) = 0;
    virtual void stopTimer(int id) = 0;

    // Plays a named system sound ("SystemExclamation") without waiting for it.
    virtual void playSystemSound(const std::string& alias) = 0;
    // Asks the desktop to open a file with its associated program; false when it refused.
    virtual bool shellOpen(const std::string& path) = 0;

    // Runs the numbered modal dialog; run builds and executes it and returns its result. The
    // headless platform records the request and returns a scripted result without running it.
    virtual int runDialog(int number, const std::function<int()>& run) = 0;
};

/*
 * Declares the desktop implementation of Platform, which holds no state beyond its pending timers
 * and the next id.
 */
#pragma once
#include <map>

#include "app/Platform.h"

class QTimer;

// Platform on the Qt desktop.
class QtPlatform final : public Platform {
public:
    ~QtPlatform() override;

    MessageAnswer messageBox(QWidget* owner, const std::string& text, const std::string& caption, MessageIcon icon,
                             MessageButtons buttons) override;
    std::optional<std::string> chooseOpenFile(QWidget* owner, const FileChooserRequest& request) override;
    std::optional<std::string> chooseSaveFile(QWidget* owner, const FileChooserRequest& request) override;
    std::optional<std::string> browseFolder(QWidget* owner, const std::string& title) override;
    int startTimer(int milliseconds, std::function<void()> expired) override;
    void stopTimer(int id) override;
    void playSystemSound(const std::string& alias) override;
    bool shellOpen(const std::string& path) override;
    int runDialog(int number, const std::function<int()>& run) override;

private:
    // Common body of chooseOpenFile and chooseSaveFile.
    std::optional<std::string> chooseFile(QWidget* owner, const FileChooserRequest& request, bool save);

    // Owns the timers that have not fired yet; an entry leaves when its timer fires or is stopped.
    std::map<int, QTimer*> timers_;
    // Starts at 1 because 0 means that no timer could be made.
    int nextTimer_ = 1;
};

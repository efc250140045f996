#pragma once
#include <deque>
#include <map>
#include <set>
#include <vector>

#include "app/Platform.h"

// Platform for tests: answers from queues filled beforehand and records everything it was asked,
// in order, in events ("message:<text>", "open:<title>", "save:<title>", "folder:<title>",
// "dialog:<number>", "sound:<alias>", "shell:<path>", "timer:<ms>").
class HeadlessPlatform final : public Platform {
public:
    struct ShownMessage {
        bool owned = false;
        std::string text, caption;
        MessageIcon icon = MessageIcon::None;
        MessageButtons buttons = MessageButtons::Ok;
    };

    // Scripted answers; an empty queue answers Ok / Yes for boxes, cancel for choosers, 0 for dialogs.
    std::deque<MessageAnswer> messageAnswers;
    std::deque<std::optional<std::string>> fileAnswers;
    std::deque<std::optional<std::string>> folderAnswers;
    std::deque<int> dialogResults;
    // Numbers of the dialogs that really run (a test drives them); the others answer from dialogResults.
    std::set<int> realDialogs;
    bool timersFail = false;

    std::vector<std::string> events;
    std::vector<ShownMessage> messages;
    std::vector<FileChooserRequest> fileRequests;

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

    // Lets every pending timer expire, oldest first.
    void expireTimers();
    size_t pendingTimers() const { return timers_.size(); }

private:
    std::optional<std::string> answerFile(const FileChooserRequest& request, const char* kind);

    std::map<int, std::function<void()>> timers_;
    int nextTimer_ = 1;
};

/*
 * Stands in for the user and the desktop in tests. Each request is recorded first, then answered
 * from the front of the matching queue, or with a fixed default when that queue is empty. Timers
 * never run by the clock: their callbacks wait in timers_ until expireTimers calls them.
 */
#include "app/HeadlessPlatform.h"

MessageAnswer HeadlessPlatform::messageBox(QWidget* owner, const std::string& text, const std::string& caption,
                                           MessageIcon icon, MessageButtons buttons) {
    messages.push_back({owner != nullptr, text, caption, icon, buttons});
    events.push_back("message:" + text);
    // With no scripted answer, Ok and OkCancel boxes are answered Ok and the other button sets
    // Yes.
    if (messageAnswers.empty()) return buttons == MessageButtons::Ok || buttons == MessageButtons::OkCancel
                                           ? MessageAnswer::Ok
                                           : MessageAnswer::Yes;
    MessageAnswer answer = messageAnswers.front();
    messageAnswers.pop_front();
    return answer;
}

// Open and save choosers share fileAnswers, so a test must queue its answers in the order the
// choosers appear. A queued nullopt acts as a cancel.
std::optional<std::string> HeadlessPlatform::answerFile(const FileChooserRequest& request, const char* kind) {
    fileRequests.push_back(request);
    events.push_back(std::string(kind) + ":" + request.title);
    if (fileAnswers.empty()) return std::nullopt;
    std::optional<std::string> answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

std::optional<std::string> HeadlessPlatform::chooseOpenFile(QWidget*, const FileChooserRequest& request) {
    return answerFile(request, "open");
}

std::optional<std::string> HeadlessPlatform::chooseSaveFile(QWidget*, const FileChooserRequest& request) {
    return answerFile(request, "save");
}

std::optional<std::string> HeadlessPlatform::browseFolder(QWidget*, const std::string& title) {
    events.push_back("folder:" + title);
    if (folderAnswers.empty()) return std::nullopt;
    std::optional<std::string> answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
}

int HeadlessPlatform::startTimer(int milliseconds, std::function<void()> expired) {
    events.push_back("timer:" + std::to_string(milliseconds));
    // Zero reports failure; real ids start at 1, so the two cannot be confused.
    if (timersFail) return 0;
    int id = nextTimer_++;
    timers_[id] = std::move(expired);
    return id;
}

void HeadlessPlatform::stopTimer(int id) { timers_.erase(id); }

void HeadlessPlatform::playSystemSound(const std::string& alias) { events.push_back("sound:" + alias); }

bool HeadlessPlatform::shellOpen(const std::string& path) {
    events.push_back("shell:" + path);
    return true;
}

int HeadlessPlatform::runDialog(int number, const std::function<int()>& run) {
    events.push_back("dialog:" + std::to_string(number));
    // Only dialogs listed in realDialogs execute run; for the others it is never called and a
    // scripted result takes its place.
    if (realDialogs.count(number)) return run();
    if (dialogResults.empty()) return 0;
    int result = dialogResults.front();
    dialogResults.pop_front();
    return result;
}

void HeadlessPlatform::expireTimers() {
    while (!timers_.empty()) {
        auto first = timers_.begin();
        // The callback is moved out and its entry erased before the call, so it may start or stop
        // timers itself. Timers it starts expire in this same loop, so a callback must not restart
        // itself endlessly.
        std::function<void()> expired = std::move(first->second);
        timers_.erase(first);
        expired();
    }
}

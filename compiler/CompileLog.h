#pragma once
#include <chrono>
#include <functional>
#include <mutex>
#include <string>

// The two line lists of a compile: time-stamped progress and important errors. Stages on any thread
// may log at once; each line reaches its sink whole, one line at a time.
class CompileLog {
public:
    using Sink = std::function<void(const std::string& line)>;

    CompileLog(Sink progress = {}, Sink error = {});

    // The time stamps of progress lines count from here.
    void restartClock();
    long long elapsedMilliseconds() const;

    // Appends "message @ milliseconds".
    void progress(const std::string& message);
    // Appends the message unchanged.
    void error(const std::string& message);

private:
    Sink progress_, error_;
    std::chrono::steady_clock::time_point start_;
    std::mutex mutex_;
};

// printf-style logging used by every stage; a null format logs nothing.
void log_progress(CompileLog& log, const char* format, ...) __attribute__((format(printf, 2, 3)));
void log_error(CompileLog& log, const char* format, ...) __attribute__((format(printf, 2, 3)));

/*
 * Turns printf-style calls into finished lines and hands them to two callbacks, one for progress
 * and one for errors. The free functions expand the format into a local string before any lock is
 * taken, so the mutex covers only the time stamp and the sink call. The same mutex guards both
 * sinks and clock restarts, and a sink must therefore not log to the same object.
 */
#include "compiler/CompileLog.h"

#include <charconv>
#include <cstdarg>
#include <cstring>
#include <cstdio>

CompileLog::CompileLog(Sink progress, Sink error)
    : progress_(std::move(progress)), error_(std::move(error)), start_(std::chrono::steady_clock::now()) {}

void CompileLog::restartClock() {
    std::lock_guard<std::mutex> lock(mutex_);
    start_ = std::chrono::steady_clock::now();
}

long long CompileLog::elapsedMilliseconds() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}

void CompileLog::progress(const std::string& message) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!progress_) return;
    // One allocation per line: packing alone logs three lines per lightmap.
    char stamp[24];
    const auto end = std::to_chars(stamp, stamp + sizeof stamp, elapsedMilliseconds()).ptr;
    std::string line;
    line.reserve(message.size() + 3 + static_cast<size_t>(end - stamp));
    line.append(message).append(" @ ").append(stamp, end);
    progress_(line);
}

void CompileLog::error(const std::string& message) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (error_) error_(message);
}

namespace {
std::string formatMessage(const char* format, va_list args) {
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(again, args);
    char buffer[512];
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    std::string text;
    if (n < 0) {
        text.clear();
    } else if (static_cast<size_t>(n) < sizeof buffer) {
        text.assign(buffer, static_cast<size_t>(n));
    } else {
        // n excludes the terminator: 511 characters still fit the buffer, while 512 come here and
        // need 513 bytes until the final trim.
        text.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<size_t>(n));
    }
    va_end(again);
    return text;
}
}  // namespace

void log_progress(CompileLog& log, const char* format, ...) {
    if (!format) return;
    if (!std::strchr(format, '%')) {
        log.progress(format);
        return;
    }
    va_list args;
    va_start(args, format);
    std::string message = formatMessage(format, args);
    va_end(args);
    log.progress(message);
}

void log_error(CompileLog& log, const char* format, ...) {
    if (!format) return;
    va_list args;
    va_start(args, format);
    std::string message = formatMessage(format, args);
    va_end(args);
    log.error(message);
}

/*
 * Formats a log line and hands it to the installed sink, or to the console when there is none.
 */
#include "resources/ResourceLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "core/Console.h"

namespace {
constexpr size_t kMaxLogLine = 1023;
std::mutex logMutex;
std::function<void(const std::string&)>& sinkRef() {
    static std::function<void(const std::string&)> sink;
    return sink;
}
}  // namespace

void resourceLog(const char* format, ...) {
    char buffer[kMaxLogLine + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // The sink is copied under the lock and called after its release, so a sink that logs or
    // installs another sink does not deadlock.
    std::function<void(const std::string&)> sink;
    {
        std::lock_guard<std::mutex> lock(logMutex);
        sink = sinkRef();
    }
    if (sink) sink(buffer);
    else consolePrint("%s\n", buffer);
}

void setResourceLogSink(std::function<void(const std::string&)> sink) {
    std::lock_guard<std::mutex> lock(logMutex);
    sinkRef() = std::move(sink);
}

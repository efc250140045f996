/*
 * Formats diagnostic text and hands it, under one mutex, to the installed sink or else to standard
 * output.
 */
#include "core/Console.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {
std::mutex consoleMutex;
std::function<void(const std::string&)>& sinkRef() {
    static std::function<void(const std::string&)> sink;
    return sink;
}
}  // namespace

void consolePrint(const char* format, ...) {
    char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // Held while the sink runs, so a sink must not call consolePrint or setConsoleSink itself.
    std::lock_guard<std::mutex> lock(consoleMutex);
    if (sinkRef()) sinkRef()(buffer);
    else std::fputs(buffer, stdout);
}

void setConsoleSink(std::function<void(const std::string&)> sink) {
    std::lock_guard<std::mutex> lock(consoleMutex);
    sinkRef() = std::move(sink);
}

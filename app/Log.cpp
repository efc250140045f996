/*
 * Appends printf-style messages to the file named by one shared path. Each call opens and closes
 * the file, so a line has left the program's buffers before WriteLog returns.
 */
#include "app/Log.h"

#include <cstdarg>
#include <cstdio>

namespace {
std::string currentLogPath;
constexpr size_t kLogLineBuffer = 1024;
}  // namespace

void setLogPath(const std::string& path) { currentLogPath = path; }

const std::string& logPath() { return currentLogPath; }

void WriteLog(const char* format, ...) {
    if (!format || !*format || currentLogPath.empty()) return;
    char line[kLogLineBuffer];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::FILE* file = std::fopen(currentLogPath.c_str(), "a");
    if (!file) return;
    std::fputs(line, file);
    std::fputc('\n', file);
    std::fclose(file);
}

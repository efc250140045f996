#pragma once
#include <string>

// The editor's log file: one formatted line per call, no time stamps. Start-up sets the path and
// deletes the old file so each run starts fresh.
void setLogPath(const std::string& path);
const std::string& logPath();
// Formats at most 1023 characters and appends them as one line; nothing when the format is empty,
// no path is set or the file cannot be opened.
void WriteLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

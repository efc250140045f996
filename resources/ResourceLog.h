#pragma once
#include <functional>
#include <string>

// Log lines of the resource readers (entity definitions, shader scripts, texture manager). The editor
// routes them into its log file; without a sink they go to the console with a line feed added.
// One call is one line of at most 1023 characters, given without its line feed.
void resourceLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Installs the receiver of log lines; an empty function restores the console.
void setResourceLogSink(std::function<void(const std::string&)> sink);

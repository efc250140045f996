#pragma once
#include <functional>
#include <string>

// Diagnostic lines for the console (standard output unless redirected, e.g. by tests).
void consolePrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Installs a sink for console text; an empty function restores standard output.
void setConsoleSink(std::function<void(const std::string&)> sink);

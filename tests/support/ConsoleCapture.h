#pragma once
#include <string>

namespace testsupport {

// Collects every console line while alive (instead of standard output) and restores standard
// output afterwards.
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::string text;
};

}  // namespace testsupport

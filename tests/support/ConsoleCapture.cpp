/*
 * Appends console lines to text through a sink holding `this`, cleared on destruction.
 */
#include "tests/support/ConsoleCapture.h"

#include "core/Console.h"

namespace testsupport {

ConsoleCapture::ConsoleCapture() {
    setConsoleSink([this](const std::string& line) { text += line; });
}

ConsoleCapture::~ConsoleCapture() { setConsoleSink({}); }

}  // namespace testsupport

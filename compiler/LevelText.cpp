#include "compiler/LevelText.h"

#include <cstdarg>
#include <cstdio>

#include "core/MapFile.h"

void PartText::line(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) n = 0;
    if (static_cast<size_t>(n) < sizeof buffer) {
        text_.append(buffer, static_cast<size_t>(n));
    } else {
        // Long lines (entity values) take a second, exact-size pass.
        std::string wide(static_cast<size_t>(n) + 1, '\0');
        va_start(args, format);
        std::vsnprintf(wide.data(), wide.size(), format, args);
        va_end(args);
        text_.append(wide.data(), static_cast<size_t>(n));
    }
    endLine();
}

bool PartText::save(const std::string& path) const { return writeFileAtomically(path, text_); }

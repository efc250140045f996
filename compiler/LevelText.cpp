/*
 * Appends printf-style text to strings, avoiding printf itself for the simple formats.
 * PartText::line passes its arguments to append_formatted, which checks the format and picks
 * either the to_chars path or vsnprintf, then ends the line. The finished text stays in the
 * PartText until save moves it to LevParts or writes it to a file.
 */
#include "compiler/LevelText.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "compiler/LevParts.h"
#include "core/MapFile.h"

namespace {

// Formats with only %d, %f, %s and %% take the fast path; anything else goes through printf.
bool simpleFormat(const char* format) {
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        // Looking only at the next character refuses widths and precisions such as "%5d" or
        // "%.2f". A lone % at the end is refused too, which lets appendSimple step past each %
        // without leaving the string.
        const char c = p[1];
        if (c != 'd' && c != 'f' && c != 's' && c != '%') return false;
        ++p;
    }
    return true;
}

void appendPrintf(std::string& out, const char* format, va_list args) {
    va_list again;
    // The first vsnprintf uses up args, so the second pass needs a copy taken beforehand.
    va_copy(again, args);
    char buffer[1024];
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (n < 0) n = 0;
    // n does not count the terminator: 1023 characters still fit, 1024 need the second pass.
    if (static_cast<size_t>(n) < sizeof buffer) {
        out.append(buffer, static_cast<size_t>(n));
    } else {
        // Long lines (entity values) take a second, exact-size pass.
        const size_t at = out.size();
        // One extra byte for the terminator vsnprintf writes; the resize after it cuts that byte
        // off again.
        out.resize(at + static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data() + at, static_cast<size_t>(n) + 1, format, again);
        out.resize(at + static_cast<size_t>(n));
    }
    va_end(again);
}

void appendSimple(std::string& out, const char* format, va_list args) {
    // Start of the literal text not yet copied. For "ROT: %f" the loop appends "ROT: ", then the
    // number, and leaves run at the end of the format.
    const char* run = format;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        out.append(run, static_cast<size_t>(p - run));
        ++p;
        switch (*p) {
            case 'd': append_integer(out, va_arg(args, int)); break;
            case 'f': append_fixed(out, va_arg(args, double)); break;
            case 's': {
                const char* text = va_arg(args, const char*);
                out.append(text ? text : "(null)");
                break;
            }
            default: out.push_back('%'); break;
        }
        run = p + 1;
    }
    out.append(run);
}

}  // namespace

void append_fixed(std::string& out, double value) {
    if (!std::isfinite(value)) {
        char buffer[16];
        const int n = std::snprintf(buffer, sizeof buffer, "%f", value);
        out.append(buffer, static_cast<size_t>(n > 0 ? n : 0));
        return;
    }
    // The largest double has 309 digits before the point.
    char buffer[330];
    // The longest result is a sign, 309 digits, the point and 6 decimals, 317 characters, so the
    // buffer cannot overflow and the error code needs no check.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    out.append(buffer, result.ptr);
}

void append_formatted(std::string& out, const char* format, va_list args) {
    if (simpleFormat(format))
        appendSimple(out, format, args);
    else
        appendPrintf(out, format, args);
}

void PartText::line(const char* format, ...) {
    va_list args;
    va_start(args, format);
    append_formatted(text_, format, args);
    va_end(args);
    endLine();
}

bool PartText::save(const std::string& path, LevParts* parts) {
    if (parts) return parts->save(path, std::move(text_));
    return writeFileAtomically(path, text_);
}

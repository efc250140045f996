#pragma once
#include <charconv>
#include <cstdarg>
#include <string>
#include <utility>

class LevParts;

// "%d" and "%f" (six decimals) as printf writes them, without its cost: the digits of
// std::to_chars are those of printf for every value.
inline void append_integer(std::string& out, int value) {
    char buffer[16];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}
void append_fixed(std::string& out, double value);
// printf-style into out: %d, %f, %s and %% on the fast path above, any other format by vsnprintf.
void append_formatted(std::string& out, const char* format, va_list args);

// Builds the text of a level part file in memory: every line ends in CR LF, as the engine reads
// them, and the file is written in one go so a failed write never leaves half a part.
class PartText {
public:
    void reserve(size_t bytes) { text_.reserve(bytes); }
    // One printf-formatted line.
    void line(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // "%d" without the cost of printf, for long rows of numbers.
    void integer(int value) { append_integer(text_, value); }
    void character(char c) { text_.push_back(c); }
    void append(const std::string& text) { text_.append(text); }
    void endLine() { text_.append("\r\n"); }
    const std::string& text() const { return text_; }
    std::string release() { return std::move(text_); }
    // Writes through a temporary file; false when the file cannot be created. With parts, the
    // bytes move there for the LEV (the text is then empty).
    bool save(const std::string& path, LevParts* parts = nullptr);

private:
    std::string text_;
};

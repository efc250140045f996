#pragma once
#include <charconv>
#include <string>
#include <utility>

// Builds the text of a level part file in memory: every line ends in CR LF, as the engine reads
// them, and the file is written in one go so a failed write never leaves half a part.
class PartText {
public:
    void reserve(size_t bytes) { text_.reserve(bytes); }
    // One printf-formatted line.
    void line(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // "%d" without the cost of printf, for long rows of numbers.
    void integer(int value) {
        char buffer[16];
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        text_.append(buffer, result.ptr);
    }
    void character(char c) { text_.push_back(c); }
    void endLine() { text_.append("\r\n"); }
    const std::string& text() const { return text_; }
    std::string release() { return std::move(text_); }
    // Writes through a temporary file; false when the file cannot be created.
    bool save(const std::string& path) const;

private:
    std::string text_;
};

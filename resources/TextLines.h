#pragma once
#include <string>
#include <string_view>

// Splits resource text into lines, LF or CR LF ended. Lines longer than the limit are cut there,
// the rest of that line being dropped, so no reader sees a line longer than it can hold.
class TextLines {
public:
    explicit TextLines(std::string_view text) : text_(text) {}

    // The next line without its line end; false at the end of the text. endedByNewline tells
    // whether the line had a line feed (false only for a last line cut short by the end of file).
    bool next(std::string& line, size_t maxLength, bool* endedByNewline = nullptr);
    bool atEnd() const { return position_ >= text_.size(); }

private:
    std::string_view text_;
    size_t position_ = 0;
};

// Reads a whole file; false when it cannot be opened or read.
bool readTextFile(const std::string& path, std::string& text);

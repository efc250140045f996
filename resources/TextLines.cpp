/*
 * Cuts text owned elsewhere into lines by moving an offset over a view, and loads whole files in
 * binary mode, so the splitter sees the line ends as they are stored.
 */
#include "resources/TextLines.h"

#include <fstream>
#include <sstream>

bool TextLines::next(std::string& line, size_t maxLength, bool* endedByNewline) {
    if (position_ >= text_.size()) return false;
    size_t end = text_.find('\n', position_);
    bool newline = end != std::string_view::npos;
    if (!newline) end = text_.size();
    size_t length = end - position_;
    // One carriage return goes before the cut, so it does not count towards maxLength.
    if (length > 0 && text_[position_ + length - 1] == '\r') --length;
    line.assign(text_.substr(position_, std::min(length, maxLength)));
    position_ = newline ? end + 1 : end;
    if (endedByNewline) *endedByNewline = newline;
    return true;
}

bool readTextFile(const std::string& path, std::string& text) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream buffer;
    buffer << file.rdbuf();
    if (file.bad()) return false;
    text = buffer.str();
    return true;
}

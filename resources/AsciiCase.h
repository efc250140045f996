#pragma once
#include <string>
#include <string_view>

// Letter case of file keywords, shader names and paths: ASCII only, independent of the locale
// (and much cheaper than the C library's per-character calls on hot lookup paths).
inline char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
inline char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lowerAscii(c);
    return out;
}

inline std::string upperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upperAscii(c);
    return out;
}

// True when text begins with word, compared without regard to case (word given in lower case).
inline bool startsWithNoCase(std::string_view text, std::string_view lowerWord) {
    if (text.size() < lowerWord.size()) return false;
    for (size_t i = 0; i < lowerWord.size(); ++i)
        if (lowerAscii(text[i]) != lowerWord[i]) return false;
    return true;
}

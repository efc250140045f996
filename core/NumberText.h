#pragma once
#include <charconv>

// Reads a number at [first, last) as "%f" or "%d" would once white space is passed: an optional
// '+', then the digits. Returns the end of the number, or nullptr (out unchanged) when there is none.
template <class T>
const char* readNumber(const char* first, const char* last, T& out) {
    if (first < last && *first == '+') ++first;
    T value{};
    const auto res = std::from_chars(first, last, value);
    if (res.ec != std::errc()) return nullptr;
    out = value;
    return res.ptr;
}

#pragma once
#include <charconv>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace number_text {

// Reads the decimal digits at p onto value, eight at a time where the text allows; returns the
// first other character. Past 19 digits value wraps around and is of no use.
inline const char* readDigits(const char* p, const char* last, uint64_t& value) {
    while (last - p >= 8) {
        uint64_t chunk;
        std::memcpy(&chunk, p, sizeof chunk);
        const uint64_t v = chunk - 0x3030303030303030u;
        // The high bit of each byte that is not a digit; a borrow or carry only reaches the bytes
        // after the first such byte, so that one is found right.
        const uint64_t other = (v | (chunk + 0x4646464646464646u)) & 0x8080808080808080u;
        const int n = other ? __builtin_ctzll(other) / 8 : 8;
        if (n == 0) return p;
        // The n digits, the first in the lowest byte, as the last n of eight behind zeros.
        uint64_t d = n == 8 ? v : v << (8 * (8 - n));
        d = d * 10 + (d >> 8);
        d = (((d & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
             (((d >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >> 32;
        static constexpr uint64_t kScale[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
        value = value * kScale[n] + d;
        p += n;
        if (n < 8) return p;
    }
    while (p < last && static_cast<unsigned char>(*p - '0') < 10)
        value = value * 10 + static_cast<unsigned>(*p++ - '0');
    return p;
}

// The plain decimals map files are full of ("-12.500000", "0", ".5") read without the general
// parser: up to 19 digits whose value fits a double exactly, divided by an exact power of ten,
// is the correctly rounded double (both operands exact, one rounding). A float taken from that
// double is also correctly rounded unless the double fell exactly on a midpoint between two
// floats; such values, exponents, "inf", "nan" and anything longer go to from_chars. nullptr when
// the text is not in the plain form.
template <class T>
const char* readPlainDecimal(const char* first, const char* last, T& out) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = first;
    const bool negative = p < last && *p == '-';
    if (negative) ++p;
    uint64_t digits = 0;
    const char* const whole = p;
    p = readDigits(p, last, digits);
    int count = static_cast<int>(p - whole), fraction = 0;
    if (p < last && *p == '.') {
        const char* const part = ++p;
        p = readDigits(p, last, digits);
        fraction = static_cast<int>(p - part);
        count += fraction;
    }
    if (count == 0 || count > 19 || digits > (uint64_t{1} << 53) || fraction > 22) return nullptr;
    if (p < last && (*p == 'e' || *p == 'E')) return nullptr;
    double d = static_cast<double>(digits) / kPowers[fraction];
    if (negative) d = -d;
    if constexpr (std::is_same_v<T, float>) {
        // A float midpoint has a one followed by 28 zeros below the float's 23 mantissa bits.
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        if ((bits & ((uint64_t{1} << 29) - 1)) == (uint64_t{1} << 28)) return nullptr;
        out = static_cast<float>(d);
    } else {
        out = d;
    }
    return p;
}

}  // namespace number_text

// White space as the "C" locale has it, whatever locale the program runs in.
constexpr bool isMapSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads a number at [first, last) as "%f" or "%d" would once white space is passed: an optional
// '+', then the digits. Returns the end of the number, or nullptr (out unchanged) when there is none.
template <class T>
const char* readNumber(const char* first, const char* last, T& out) {
    if (first < last && *first == '+') ++first;
    if constexpr (std::is_floating_point_v<T>) {
        if (const char* end = number_text::readPlainDecimal(first, last, out)) return end;
    }
    T value{};
    const auto res = std::from_chars(first, last, value);
    if (res.ec != std::errc()) return nullptr;
    out = value;
    return res.ptr;
}

#pragma once
#include <charconv>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace number_text {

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
    int count = 0, fraction = 0;
    while (p < last && static_cast<unsigned char>(*p - '0') < 10) {
        digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
        ++count;
    }
    if (p < last && *p == '.') {
        ++p;
        while (p < last && static_cast<unsigned char>(*p - '0') < 10) {
            digits = digits * 10 + static_cast<unsigned>(*p++ - '0');
            ++count;
            ++fraction;
        }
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

// The part files' number formatting against printf: the same bytes for every value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>

#include "compiler/LevelText.h"

namespace {

std::string printfFixed(double v) {
    // The longest result is the lowest double: a sign, 309 digits, the point and six decimals, 317
    // characters in all.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%f", v);
    return buffer;
}

std::string fastFixed(double v) {
    std::string out;
    append_fixed(out, v);
    return out;
}

TEST(LevelText, FixedDigitsEqualPrintfForEveryKindOfValue) {
    const double inf = std::numeric_limits<double>::infinity();
    // Both signs of zero, infinity and NaN are here because printf shows the sign, as well as
    // values at and beside half of the last decimal, where the rounding is decided.
    std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 0.5, 1e-7, -1e-7, 4e-7, 5e-7, 5.0000001e-7, 6e-7,
                                  -5e-7, 0.0000015, 0.0000025, 2.5e-6, 1.0000005, 123.4567895, -999999.875,
                                  999999.875, 8999999488.0, 16384.0, 1e20, -1e20, 1.5e38,
                                  std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                                  std::numeric_limits<double>::denorm_min(), std::numeric_limits<float>::max(),
                                  std::numeric_limits<float>::min(), inf, -inf, std::nan(""), -std::nan("")};
    // Floats as the writers pass them (promoted to double): every exponent, random mantissas, and
    // the values one unit either side of six-decimal ties.
    std::mt19937 rng(42);
    for (int i = 0; i < 300000; ++i) {
        const uint32_t bits = static_cast<uint32_t>(rng());
        float f;
        std::memcpy(&f, &bits, sizeof f);
        values.push_back(f);
    }
    std::uniform_real_distribution<double> near(-20000.0, 20000.0);
    for (int i = 0; i < 200000; ++i) {
        // Rounds to six decimals and adds half a unit of the sixth: 1.2345678 becomes 1.234568,
        // then 1.2345685.
        const double tie = std::round(near(rng) * 1e6) / 1e6 + 5e-7;
        const float f = static_cast<float>(tie);
        values.push_back(f);
        values.push_back(std::nextafter(f, 1e30f));
        values.push_back(std::nextafter(f, -1e30f));
        values.push_back(tie);
        values.push_back(static_cast<float>(near(rng)) * 1e-3f);
    }
    size_t mismatches = 0;
    // The counter goes up only on a mismatch and counts them all, but just the first nine are
    // printed.
    for (double v : values)
        if (fastFixed(v) != printfFixed(v) && ++mismatches < 10) ADD_FAILURE() << printfFixed(v) << " became " << fastFixed(v);
    EXPECT_EQ(mismatches, 0u);
}

// The attribute lets the compiler check the arguments against the format. It sits on a separate
// declaration because GCC does not accept it there on a definition.
std::string printfLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string printfLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    char buffer[4096];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return std::string(buffer) + "\r\n";
}

TEST(LevelText, LinesEqualPrintfWhateverTheirFormat) {
    const std::string longValue(3000, 'x');
    struct Case {
        std::string fast, slow;
    };
    std::vector<Case> cases;
    // The same arguments go to both formatters, so the two texts can differ only in how they are
    // formatted.
    auto add = [&](auto&&... args) {
        PartText t;
        t.line(args...);
        cases.push_back({t.text(), printfLine(args...)});
    };
    add("V: %f %f %f", 1.5, -0.0, 1e-7);
    // The smallest int, written as a subtraction because 2147483648 does not fit an int.
    add("ID: %d", -2147483647 - 1);
    add("NumVerts: %d", 2147483647);
    add("NAME: %s", "duvar/tas");
    add("\"%s\" \"%s\"", "message", longValue.c_str());
    add("100%% %d", 3);
    add("%5.2f|%x|%-4d|", 3.14159, 255, 7);  // not on the fast path
    add("no numbers");
    add("%s", "");
    for (const Case& c : cases) EXPECT_EQ(c.fast, c.slow);
}

}  // namespace

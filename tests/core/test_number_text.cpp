// The map number reader against the general parser: the same bits and the same end on every text.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/NumberText.h"

namespace {

// Reads each text with readNumber and with std::from_chars and requires the same end pointer and
// the same bits in the result, for float and for double. A text the general parser refuses must
// give a null end and leave the output alone. The tests feed in hand-picked awkward texts first,
// then generated decimals and random digit strings from a fixed seed.
template <class T>
void expectSameAsGeneral(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    T got = T(7), want = T(7);
    const char* end = readNumber(first, last, got);
    // from_chars takes no leading plus, so one is stepped over for it. "+-3" is therefore expected
    // to read as -3, while "-+3" is refused.
    const char* start = first < last && *first == '+' ? first + 1 : first;
    const auto res = std::from_chars(start, last, want);
    const char* wantEnd = res.ec == std::errc() ? res.ptr : nullptr;
    // Both outputs start at 7, so after a refusal the comparison below also checks that readNumber
    // wrote nothing.
    if (!wantEnd) want = T(7);
    ASSERT_EQ(end, wantEnd) << "\"" << text << "\"";
    // Comparing bytes tells -0 from 0 and lets a NaN match an identical NaN, neither of which ==
    // would do.
    ASSERT_EQ(std::memcmp(&got, &want, sizeof(T)), 0) << "\"" << text << "\": " << got << " against " << want;
}

void expectBothTypes(const std::string& text) {
    expectSameAsGeneral<float>(text);
    expectSameAsGeneral<double>(text);
}

TEST(NumberText, AwkwardTextsReadAsTheGeneralParserReadsThem) {
    // 16777217 is 2^24 + 1, halfway between two floats, and 9007199254740993 is 2^53 + 1, the same
    // case for doubles. 1e39 is too large for a float but fits a double, so the two types must
    // differ there.
    const std::vector<std::string> texts = {
        "0", "-0", "+0", "-0.0", "0.000000", "-0.000000", "1e5", "1E5", "1e", "1e+", "2.5e-3", ".5", "-.5", "5.",
        "-5.", ".", "-", "+", "+3", "+-3", "-+3", "--3", "", " 1", "0x1A", "0x1p3", "1a", "12abc", "1.2.3",
        "3)", "4]", "nan", "-nan", "NaN", "nan(1)", "inf", "-inf", "infinity", "INF", "123456789012345678",
        "1234567890123456789", "12345678901234567890", "9007199254740992", "9007199254740993",
        "0.1234567890123456789", "0.00000000000000000000001", "1.00000000000000000000000000001",
        "100000000000000000000000000000000000000", "340282346638528859811704183484516925440",
        "340282356779733661637539395458142568448", "1e39", "1e-46", "-1e-50", "16777217", "16777217.000000",
        "33554434.5", "0.30000001192092895508", "8388608.5", "8388609.5", "1000000.000000", "-999999.937500",
        "12.500000", "0.015625", "000000000000000000000001", "00000000000000000000.5"};
    for (const std::string& t : texts) expectBothTypes(t);
}

// Decimals near float midpoints (whose nearest double can be the midpoint itself, where rounding
// on to a float would go the wrong way), and plain "%f"-style ones, at every length and scale.
TEST(NumberText, GeneratedDecimalsReadAsTheGeneralParserReadsThem) {
    std::mt19937_64 rng(16);
    std::uniform_real_distribution<float> any(-2.0e6f, 2.0e6f);
    char buf[96];
    for (int i = 0; i < 200000; ++i) {
        const float f = any(rng) / static_cast<float>(std::pow(10.0, static_cast<double>(rng() % 7)));
        const float g = std::nextafter(f, 3.0e38f);
        // The sum of two neighbouring floats fits a double exactly, so mid is the true midpoint;
        // printing it with 0 to 17 decimals then lands on it or slightly to either side.
        const double mid = (static_cast<double>(f) + static_cast<double>(g)) / 2;
        const int decimals = static_cast<int>(rng() % 18);
        std::snprintf(buf, sizeof buf, "%.*f", decimals, mid);
        expectBothTypes(buf);
        std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(f));
        expectBothTypes(buf);
        std::snprintf(buf, sizeof buf, "%f", static_cast<double>(f));
        expectBothTypes(buf);
    }
    // Random digit strings with a point somewhere.
    for (int i = 0; i < 200000; ++i) {
        std::string t = rng() % 2 ? "-" : "";
        const int n = 1 + static_cast<int>(rng() % 24);
        // point may equal n, which the loop never reaches, so some strings are plain integers;
        // point 0 gives a text such as ".123".
        const int point = static_cast<int>(rng() % (n + 1));
        for (int k = 0; k < n; ++k) {
            if (k == point) t += '.';
            t += static_cast<char>('0' + rng() % 10);
        }
        expectBothTypes(t);
    }
}

}  // namespace

/*
 * Reads a typed number from the start of a field's text with std::from_chars, which ignores the
 * locale and leaves any trailing text unread.
 */
#include "app/toolpages/FieldNumbers.h"

#include <charconv>
#include <cmath>
#include <string>

#include <QString>

namespace {
template <typename T>
std::optional<T> readLeading(const QString& text) {
    const std::string bytes = text.trimmed().toStdString();
    const char* first = bytes.data();
    const char* last = first + bytes.size();
    if (first != last && *first == '+') ++first;  // from_chars takes no plus sign
    T value{};
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end == first) return std::nullopt;
    if constexpr (std::is_floating_point_v<T>) {
        // from_chars also accepts "inf" and "nan", which would pass as numbers here; a value out
        // of range has already failed above.
        if (!std::isfinite(value)) return std::nullopt;
    }
    return value;
}
}  // namespace

std::optional<float> readFieldFloat(const QString& text) { return readLeading<float>(text); }
std::optional<int> readFieldInt(const QString& text) { return readLeading<int>(text); }

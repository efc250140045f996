#pragma once
#include <optional>

class QString;

// Numbers typed into page fields, read as the leading number of the text after blanks ("1.5cm"
// reads 1.5). Nothing when no number starts the text or when it is not finite.
std::optional<float> readFieldFloat(const QString& text);
std::optional<int> readFieldInt(const QString& text);

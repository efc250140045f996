/*
 * Holds the shape builder's label, default and name tables, indexed by ShapeKind, and turns five
 * typed texts into a ShapeValues. Text 0 becomes the count and texts 1 to 4 become numbers 0 to 3,
 * so the column order here must match the order in which buildShape reads them. Range checks are
 * left to the builders.
 */
#include "shapes/ShapeFields.h"

#include <cstdio>

namespace {

// Rows follow the numeric order of ShapeKind.
const ShapeFieldLayout kLayouts[kShapeKindCount] = {
    // Arch
    {{"Parca sayisi(tek taraf)", "Cerceve genisligi", "Cerceve yuksekligi", "Ark Genisligi", "Ark Yuksekligi"},
     {"4", "256", "256", "200", "240"}},
    // Spiral stairs
    {{"Basamak sayisi", "Toplam derece", "Artis", "Basamak kalinligi", "Ic bosluk ( % )"},
     {"16", "270", "8", "12", "20"}},
    // Cone
    {{"Kenar sayisi", nullptr, nullptr, nullptr, nullptr}, {nullptr, nullptr, nullptr, nullptr, nullptr}, true},
    // Stairs
    {{"Basamak sayisi", "Basamak yuksekligi", "Basamak derinligi", nullptr, nullptr}, {"6", "12", "16", nullptr, nullptr}},
    // Cylinder
    {{"Kenar sayisi", nullptr, nullptr, nullptr, nullptr}, {"16", nullptr, nullptr, nullptr, nullptr}},
};

const char* const kNames[kShapeKindCount] = {"Ark", "Doner Merdiven", "Koni", "Merdiven", "Silindir"};

// Reading stops at the first character that does not fit: "12.7" gives 12.
int readWhole(const std::string& text) {
    int value = 0;
    if (std::sscanf(text.c_str(), "%d", &value) != 1) return 0;
    return value;
}

float readNumber(const std::string& text) {
    float value = 0.0f;
    if (std::sscanf(text.c_str(), "%f", &value) != 1) return 0.0f;
    return value;
}

// A kind outside 0 to 4 falls back to the cylinder, which keeps table reads in bounds.
size_t index(ShapeKind kind) {
    const int i = static_cast<int>(kind);
    return i >= 0 && i < kShapeKindCount ? static_cast<size_t>(i) : static_cast<size_t>(ShapeKind::Cylinder);
}

}  // namespace

const char* shapeName(ShapeKind kind) { return kNames[index(kind)]; }

const ShapeFieldLayout& shapeFieldLayout(ShapeKind kind) { return kLayouts[index(kind)]; }

ShapeValues readShapeFields(ShapeKind kind, const std::array<std::string, 5>& texts) {
    ShapeValues values;
    values.count = readWhole(texts[0]);
    const bool whole = kind == ShapeKind::SpiralStairs;
    for (size_t i = 0; i < values.numbers.size(); ++i)
        values.numbers[i] = whole ? static_cast<float>(readWhole(texts[i + 1])) : readNumber(texts[i + 1]);
    return values;
}

#pragma once
#include <array>
#include <string>

#include "shapes/Shapes.h"

// The shape builder's five label/field pairs for one shape: the label of each field (empty when
// the shape does not use it) and the value shown when the shape is chosen.
struct ShapeFieldLayout {
    std::array<const char*, 5> labels{};
    std::array<const char*, 5> defaults{};
    // The cone writes its label only: its field keeps what it held.
    bool keepsValues = false;
};

// The name the shape list shows ("Silindir", ...).
const char* shapeName(ShapeKind kind);
const ShapeFieldLayout& shapeFieldLayout(ShapeKind kind);
// The typed texts read as the builder reads them: the count with "%d", the other numbers with
// "%f" (the spiral stairs' with "%d"). A text that does not read counts as 0.
ShapeValues readShapeFields(ShapeKind kind, const std::array<std::string, 5>& texts);

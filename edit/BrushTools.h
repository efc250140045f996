#pragma once
#include <optional>

#include "core/Brush.h"
#include "core/MapDocument.h"

class Prompt;

// Texture slots of a brush's faces: released before a brush is cut or dropped, loaded again (with
// fresh texture coordinates) for every brush a tool puts into the document.
void releaseFaceTextures(Brush& brush);
void resolveFaceTextures(Brush& brush);

// Detail flag on every selected brush ("Detay Brush Yap" on, "Yapisal Brush Yap" off).
void setDetailSelection(MapDocument& document, bool on);

// The wall-thickness and cut-depth question: a drop-down of sizes preselected at 16. Nothing on
// Cancel, on 0 or on a text that is not a positive whole number.
std::optional<int> askCutSize(Prompt& prompt, const char* label);
inline constexpr const char* kHollowSizeLabel = "Duvar buyuklugu:";
inline constexpr const char* kSmoothSizeLabel = "Kesik buyuklugu:";

#pragma once
#include "core/Vector3.h"

class Prompt;
class Selection;

// Which halves of a clipped brush the clip tool keeps. The cutting plane contains the drag line
// and the depth axis; its front is the side (p3 - p1) x (p2 - p1) points to, p3 being p2 moved far
// back along the depth axis. Clicking the clip handle cycles the mode.
enum class CutSide : int { Both = 0, Front = 1, Back = 2 };
CutSide nextCutSide(CutSide side);

// The clip tool: cuts every selected brush by the plane through the drag line p1 -> p2 of an
// orthographic view (viewAxis 0, 1 or 2 is its depth axis), keeps the halves the side mode asks
// for as new unselected brushes and clears the selection. A drag shorter than one unit in the
// view plane is refused with a warning through the prompt; nothing changes then. Returns false
// when refused.
bool clipSelection(Selection& selection, const Vector3& p1, const Vector3& p2, int viewAxis, CutSide side,
                   Prompt& prompt);

inline constexpr const char* kClipTooShortText = "Clip aleti icin secim araligi\nen az 1 birim olmalidir";
inline constexpr const char* kClipTooShortCaption = "Hata";

#pragma once
#include <vector>

#include "core/Brush.h"

class Selection;

// Replaces target by the pieces of it outside cutter: target is left empty (for the caller's
// compaction of empty brushes) and the pieces, unselected and in the target's colour, are appended
// to pieces, at most one per cutter face. Returns false, with target and pieces unchanged, when the
// cutter has no proper face or a piece has too many faces to be cut.
bool subtractBrush(const Brush& cutter, Brush& target, std::vector<Brush>& pieces);

// Carves every unselected brush with every selected brush, in document order. The cutters stay
// selected; the pieces are not.
void carveSelection(Selection& selection);

// Turns every selected brush into a shell of walls the given thickness thick. A brush too thin
// for the walls, or a thickness that is not positive, leaves the brush as it is.
void hollowSelection(Selection& selection, float thickness);

#pragma once
#include "patch/Patch.h"

// Edits of a patch's control grid. Each returns whether the grid changed; the caller tessellates
// the patch again. A patch whose grid is not valid is never changed.

// Two rows at the end (after the last row) or at the head (before the first). The new rows
// repeat the step between the two outermost old rows outwards, in position and in texture
// coordinates alike, so the surface and its texture run on; their lightmap coordinates are zero
// and they are not selected. Refused when the grid would outgrow Patch::kMaxGrid rows, which a
// map file could not hold.
bool addPatchRows(Patch& patch, bool atHead);
bool addPatchColumns(Patch& patch, bool atHead);

// Drops the last two rows (or the first two); a patch of 3 rows keeps them.
bool removePatchRows(Patch& patch, bool atHead);
bool removePatchColumns(Patch& patch, bool atHead);

// Reverses each row, turning the surface's facing around.
bool invertPatch(Patch& patch);
// Rows become columns, then each new row is reversed, so the surface keeps its facing.
bool transposePatch(Patch& patch);

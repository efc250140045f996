#pragma once
#include "patch/Patch.h"

// Texture coordinates of a patch's control points. W and H are the patch texture's width and
// height in texels. Each returns whether the coordinates changed; the caller tessellates the
// patch again. A patch whose grid is not valid, or an edit whose result would not be finite
// (non-finite factors, control points or sizes), leaves the patch as it was.

// Projection axis of cap texturing: along x, y or z, or across the patch's own plane.
enum class CapProjection { X, Y, Z, Automatic };

enum class CapTextureOutcome {
    Done,
    NoSpread,   // every control point within 2 units of the first (automatic only)
    Collinear,  // the control points lie on one line (automatic only)
    Refused,    // grid not valid or result not finite
};

// Planar projection: s = (a . p) / W and t = -(b . p) / H with the texture axes a, b of the
// projection normal (the automatic normal is that of the first three control points that span a
// plane).
CapTextureOutcome capTexture(Patch& patch, CapProjection projection, float width, float height);

// One texel per world unit along the patch's edges: s runs to Lu / W across the columns and t to
// Lv / H across the rows, with Lu and Lv the patch's edge lengths.
bool naturalTexture(Patch& patch, float width, float height);

// The texture spans the patch once: s = k / (columns - 1) when u is set, t = r / (rows - 1) when v is.
bool fitPatchTexture(Patch& patch, bool u, bool v);

// Reverse s along each row, or t along each column; positions stay.
bool flipPatchTextureS(Patch& patch);
bool flipPatchTextureT(Patch& patch);

// s := ou + su * s and t := ov + sv * t at every control point.
bool scalePatchTexture(Patch& patch, float su, float sv, float ou, float ov);

#pragma once
#include <optional>

#include "patch/Patch.h"

// Edges of a patch a cap can close: 0 the first row, 1 the last row, 2 the first column,
// 3 the last column.
constexpr int kPatchEdges = 4;

// The cap of one edge of the source: a patch of N rows and 3 columns whose first column is the
// edge's first N points (whole, texture coordinates included; N is the edge's length, but 5 for
// longer edges) and whose other points fold onto the edge, so the cap closes the opening. Only the
// grid is built: colour, texture and tessellation are the caller's. Nothing for an edge number
// outside 0..3 or an edge of any length but 3 or at least 5 (a grid that is not valid).
std::optional<Patch> buildPatchCap(const Patch& source, int edge);

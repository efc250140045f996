#pragma once
#include <cstddef>
#include <vector>

#include "core/Vector3.h"
#include "mesh/Mesh.h"

// Most steps one extrusion may take: each step adds a band of triangles.
constexpr int kMaxExtrudeSteps = 256;

// Pulls every selected edge (a, b) out by direction in steps equal parts: each step adds the
// welded points a' = a + step, b' = b + step and the triangles (a, a', b') and (b, a, b'), then
// goes on from (a', b'). The indices of the added triangles are appended to added (their texture
// coordinates are left for the caller to project). Returns the number of edges pulled.
size_t extrudeEdges(Mesh& mesh, const Vector3& direction, int steps, std::vector<size_t>& added);

// Pulls the selected triangles out by direction in steps equal parts: each step walls every
// side used by exactly one selected triangle with (a, b, a') and (b, b', a') and moves the
// selected triangles by the step onto welded points. Points only the old triangles used are
// dropped. The indices of the walls are appended to added. Returns the number of selected
// triangles.
size_t extrudeFaces(Mesh& mesh, const Vector3& direction, int steps, std::vector<size_t>& added);

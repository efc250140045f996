#pragma once
#include <string>

#include "core/Vector3.h"
#include "mesh/Mesh.h"

// Largest division count of a box side, a surface or a cylinder (rings and segments), so that a
// typed number can never ask for millions of triangles.
constexpr int kMaxPrimitiveDivisions = 256;
// Sphere subdivision levels above this are lowered to it.
constexpr int kMaxSphereLevel = 5;

// Builds a primitive into the empty mesh between the box corners min and max; kind is "Kutu",
// "Yuzey", "Silindir" or "Kure" in any letter case. nx, ny, nz are the divisions ("Kutu": per
// axis; "Yuzey": the first two; "Silindir": rings and segments; "Kure": the level). Counts the
// kind cannot use leave the mesh empty (false). On success the mesh has normals, bounds and a new
// name.
bool build_primitive(Mesh& mesh, const std::string& kind, int nx, int ny, int nz, const Vector3& min,
                     const Vector3& max);

#pragma once
#include <cstddef>

#include "mesh/Mesh.h"

// Editing steps on one mesh. Each returns how much it changed (0: the mesh is untouched) and
// leaves normals and bounds current for what it changed.

// Exchanges the first and second corner of every selected triangle, or of every triangle when
// wholeMesh is set. Returns the number of triangles turned.
size_t invertTriangles(Mesh& mesh, bool wholeMesh);

// Every triangle with a selected edge as a side (the first such edge in edge-list order) becomes
// two triangles sharing a new vertex at the middle of that side. Returns the triangles split.
size_t splitSelectedEdges(Mesh& mesh);

// The two triangles on the edge form a quadrilateral; they are replaced by the two over its other
// diagonal (corners keep their texture coordinates) and the edge record names the new diagonal.
// Refused when the edge is not a side of exactly two triangles or the other diagonal exists.
bool flipEdge(Mesh& mesh, size_t edgeIndex);
// flipEdge on every selected edge; returns the number flipped.
size_t flipSelectedEdges(Mesh& mesh);
// flipEdge on the side shared by the mesh's two selected triangles; false unless exactly two
// triangles are selected and they share a side.
bool flipBetweenSelectedTriangles(Mesh& mesh);

// Keeps the unselected triangles only, with the vertices they use (in order of first use);
// edges, normals and bounds are rebuilt. Returns the number removed.
size_t removeSelectedTriangles(Mesh& mesh);

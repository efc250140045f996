#pragma once
#include <string>
#include <vector>

#include "core/Brush.h"
#include "core/MapDocument.h"
#include "core/TextureInfo.h"
#include "core/Vector3.h"
#include "mesh/Mesh.h"

// The mesh operations of the mesh page and the Mesh menu, each over every entity of the document.
// Each returns how much it changed; 0 means the document is untouched, so the caller can tell
// the user why. Changed meshes get new normals and bounds. Texture coordinates of new triangles
// are projected like brush faces with the given current texture.

// The brush's faces as triangle fans (p0, pk-1, pk), corners welded, with the face's texture
// coordinates and normals; colour, texture and a new name from the brush.
Mesh meshFromBrush(const Brush& brush);
// Every selected brush becomes a mesh of the same entity. Returns the number converted.
int brushes_to_meshes(MapDocument& document);
// Every selected patch becomes a copy of its tessellation. Returns the number converted.
int patches_to_meshes(MapDocument& document);

// Turns every selected triangle and every triangle of a selected mesh. Returns the count.
int invert_triangles(MapDocument& document);

enum class MakeTriangleResult { Made, TooManyPoints, TooFewPoints };
// A triangle through the three distinct selected vertices (mesh vertices, then loose vertices),
// in the last mesh holding one of them, else in a new world mesh with the current texture.
MakeTriangleResult make_triangle(MapDocument& document, const TextureInfo& current);

// Moves the selected triangles (and those of selected meshes) into one new world mesh with the
// current texture; meshes left without triangles are removed. Returns the triangles moved.
int separate_selection(MapDocument& document, const TextureInfo& current);

// Returns the triangles split / the edges flipped / the pairs flipped.
int split_selected_edges(MapDocument& document);
int flip_selected_edge(MapDocument& document);
int flip_between_selected_triangles(MapDocument& document);

enum class ExtrudeMode : int { TriangleBorders = 0, Edges = 1 };
// Extrudes the selected edges or the selected triangles of every mesh by vector in steps parts.
// Returns the edges or triangles pulled; nothing for a zero vector or steps outside 1..256.
int extrude(MapDocument& document, const Vector3& vector, int steps, ExtrudeMode mode, const TextureInfo& current);

// The UV editor's walk over the selected triangles of every mesh, in document order (entity, mesh,
// triangle): their texture coordinates and corner positions, three per triangle.
std::vector<TexPair> selectedTriangleTexCoords(const MapDocument& document);
std::vector<Vector3> selectedTrianglePositions(const MapDocument& document);
// Writes the coordinates back along the same walk; returns the triangles written.
int writeSelectedTriangleTexCoords(MapDocument& document, const std::vector<TexPair>& st);
// The meshes holding selected triangles; the last one found in only when given.
int meshesWithSelectedTriangles(const MapDocument& document, const Mesh** last = nullptr);

// The name of the last selected mesh (at most 64 characters) into name; returns the number of
// selected meshes.
int selected_mesh_name(const MapDocument& document, std::string& name);
// Every selected mesh takes the name, cut to the name field's size.
void set_selected_mesh_name(MapDocument& document, const std::string& name);

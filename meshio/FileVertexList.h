#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>
#include "mesh/Mesh.h"

// The vertex form both mesh file formats store: one entry per distinct position and texture
// coordinate pair, so a mesh vertex whose corners carry different coordinates becomes several.
struct FileVertex {
    float x = 0, y = 0, z = 0, s = 0, t = 0;
};

struct FileVertexList {
    std::vector<FileVertex> vertices;
    std::vector<std::array<uint32_t, 3>> triangles;  // indices into vertices
};

// Unique (x, y, z, s, t) entries in order of first use over the triangles' corners, compared for
// exact equality. False when a triangle names a vertex the mesh does not have.
bool buildFileVertexList(const Mesh& mesh, FileVertexList& out);

// Largest coordinate the editor accepts from a mesh file, as from a map file.
constexpr float kMaxFileCoordinate = 1.0e6f;
// False, with a reason, when a position is not finite or beyond kMaxFileCoordinate, or a texture
// coordinate is not finite: such a mesh could be neither edited nor saved in a map.
bool checkFileVertices(const FileVertexList& list, std::string& reason);

// A mesh from file vertices: positions welded like Mesh::addVertex, each corner keeping its file
// vertex's texture coordinates; edges, normals, bounds and a display colour are set. The indices
// must already be checked against the vertex count. An empty name gets the next mesh name; control characters in
// the names become '_', since the map file keeps each name on a line of its own.
Mesh meshFromFileVertices(const std::string& name, const std::string& textureName, const FileVertexList& list);

#pragma once
#include <cstdint>
#include <unordered_set>

#include "mesh/Mesh.h"

// Adds vertices and triangles to a mesh exactly as Mesh::addVertex and Mesh::addTriangle do
// (same welding, same edge order), without their scans of the whole vertex and edge lists, so
// that operations adding thousands of triangles stay linear. The mesh's existing vertices must
// not move while the builder is in use.
class MeshBuilder {
public:
    explicit MeshBuilder(Mesh& mesh);
    uint32_t addVertex(const Vector3& position);
    MeshTriangle& addTriangle(const MeshTriangle& triangle);
    void addEdge(uint32_t a, uint32_t b);

private:
    static uint64_t key(uint32_t a, uint32_t b);
    Mesh& mesh_;
    VertexWeldGrid weld_;
    std::unordered_set<uint64_t> edges_;
};

// Every corner of every triangle names a vertex of the mesh, and every edge end too.
bool meshIndicesValid(const Mesh& mesh);

/*
 * Adds to a mesh through two indexes built from its present contents, a weld grid for vertices and
 * a hash set of edge keys. Edges added to the mesh by other means meanwhile stay unknown to the
 * set and could be doubled.
 */
#include "mesh/MeshBuilder.h"

#include <algorithm>

MeshBuilder::MeshBuilder(Mesh& mesh) : mesh_(mesh), weld_(mesh) {
    edges_.reserve(mesh.edges.size() * 2);
    for (const MeshEdge& e : mesh.edges) edges_.insert(key(e.v[0], e.v[1]));
}

uint64_t MeshBuilder::key(uint32_t a, uint32_t b) {
    // The key ignores direction: 5-2 and 2-5 both give (2 << 32) | 5.
    return (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

uint32_t MeshBuilder::addVertex(const Vector3& position) { return weld_.addVertex(mesh_, position); }

void MeshBuilder::addEdge(uint32_t a, uint32_t b) {
    if (!edges_.insert(key(a, b)).second) return;
    MeshEdge e;
    e.v[0] = a;
    e.v[1] = b;
    mesh_.edges.push_back(e);
}

MeshTriangle& MeshBuilder::addTriangle(const MeshTriangle& triangle) {
    mesh_.triangles.push_back(triangle);
    addEdge(triangle.v[0], triangle.v[1]);
    addEdge(triangle.v[1], triangle.v[2]);
    addEdge(triangle.v[2], triangle.v[0]);
    return mesh_.triangles.back();
}

// An empty mesh passes; an index equal to the vertex count is already out of range.
bool meshIndicesValid(const Mesh& mesh) {
    const size_t count = mesh.vertices.size();
    for (const MeshTriangle& t : mesh.triangles)
        for (uint32_t v : t.v)
            if (v >= count) return false;
    for (const MeshEdge& e : mesh.edges)
        for (uint32_t v : e.v)
            if (v >= count) return false;
    return true;
}

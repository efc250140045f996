#include "mesh/Mesh.h"

#include <atomic>
#include <cstdio>

#include "core/Random.h"

uint32_t Mesh::addVertex(const Vector3& position) {
    for (size_t i = 0; i < vertices.size(); ++i)
        if (manhattan(vertices[i].position, position) < kWeldDistance) return static_cast<uint32_t>(i);
    MeshVertex v;
    v.position = position;
    vertices.push_back(v);
    return static_cast<uint32_t>(vertices.size() - 1);
}

void Mesh::addEdge(uint32_t a, uint32_t b) {
    for (const MeshEdge& e : edges)
        if ((e.v[0] == a && e.v[1] == b) || (e.v[0] == b && e.v[1] == a)) return;
    MeshEdge e;
    e.v[0] = a;
    e.v[1] = b;
    edges.push_back(e);
}

MeshTriangle& Mesh::addTriangle(const MeshTriangle& triangle) {
    triangles.push_back(triangle);
    addEdge(triangle.v[0], triangle.v[1]);
    addEdge(triangle.v[1], triangle.v[2]);
    addEdge(triangle.v[2], triangle.v[0]);
    return triangles.back();
}

void Mesh::rebuildEdges() {
    edges.clear();
    for (const MeshTriangle& t : triangles) {
        addEdge(t.v[0], t.v[1]);
        addEdge(t.v[1], t.v[2]);
        addEdge(t.v[2], t.v[0]);
    }
}

void Mesh::computeNormals() {
    const auto count = vertices.size();
    for (MeshTriangle& t : triangles) {
        if (t.v[0] >= count || t.v[1] >= count || t.v[2] >= count) continue;
        const Vector3& p1 = vertices[t.v[0]].position;
        const Vector3& p2 = vertices[t.v[1]].position;
        const Vector3& p3 = vertices[t.v[2]].position;
        t.normal = normalized(cross(p2 - p1, p3 - p1));
    }
}

void Mesh::computeBounds() {
    bounds.reset(Bounds::kFaceEmpty);
    for (const MeshVertex& v : vertices) bounds.add(v.position);
    centre = bounds.centre();
}

std::string next_mesh_name() {
    static std::atomic<unsigned> counter{0};
    char buf[32];
    std::snprintf(buf, sizeof buf, "mesh%04u", counter++);
    return buf;
}

Vector3 randomMeshColour() {
    float r = 0.40f + 0.01f * static_cast<float>(randomNumber() % 30);
    float g = 0.10f + 0.01f * static_cast<float>(randomNumber() % 10);
    float b = 0.40f + 0.01f * static_cast<float>(randomNumber() % 30);
    return {r, g, b};
}

#include "mesh/Mesh.h"

#include <algorithm>
#include <atomic>
#include <unordered_set>
#include <climits>
#include <cmath>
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

VertexWeldGrid::Key VertexWeldGrid::keyOf(const Vector3& p) {
    auto cell = [](float v) {
        double c = std::floor(static_cast<double>(v) / Mesh::kWeldDistance);
        // Non-finite or enormous coordinates share one cell; the exact test below still decides.
        return std::isfinite(c) && std::fabs(c) < 1e15 ? static_cast<int64_t>(c) : INT64_MIN / 2;
    };
    return {cell(p.x), cell(p.y), cell(p.z)};
}

VertexWeldGrid::VertexWeldGrid(const Mesh& existing) {
    for (size_t i = 0; i < existing.vertices.size(); ++i)
        cells_[keyOf(existing.vertices[i].position)].push_back(static_cast<uint32_t>(i));
}

uint32_t VertexWeldGrid::addVertex(Mesh& mesh, const Vector3& position) {
    const Key k = keyOf(position);
    uint32_t best = UINT32_MAX;
    for (int64_t dx = -1; dx <= 1; ++dx)
        for (int64_t dy = -1; dy <= 1; ++dy)
            for (int64_t dz = -1; dz <= 1; ++dz) {
                auto it = cells_.find({k.x + dx, k.y + dy, k.z + dz});
                if (it == cells_.end()) continue;
                for (uint32_t i : it->second)
                    if (i < best && manhattan(mesh.vertices[i].position, position) < Mesh::kWeldDistance) best = i;
            }
    if (best != UINT32_MAX) return best;
    MeshVertex v;
    v.position = position;
    mesh.vertices.push_back(v);
    uint32_t index = static_cast<uint32_t>(mesh.vertices.size() - 1);
    cells_[k].push_back(index);
    return index;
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
    // Same order as adding the triangles one by one, without the quadratic scan.
    edges.clear();
    std::unordered_set<uint64_t> seen;
    seen.reserve(triangles.size() * 2);
    auto add = [&](uint32_t a, uint32_t b) {
        uint64_t key = (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
        if (!seen.insert(key).second) return;
        MeshEdge e;
        e.v[0] = a;
        e.v[1] = b;
        edges.push_back(e);
    };
    for (const MeshTriangle& t : triangles) {
        add(t.v[0], t.v[1]);
        add(t.v[1], t.v[2]);
        add(t.v[2], t.v[0]);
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

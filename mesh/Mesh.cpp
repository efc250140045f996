/*
 * Builds and queries a triangle mesh whose triangles and edges refer to vertices by index. Adding
 * a point welds it to a close existing vertex, by a scan of the whole list or through a hash grid;
 * adding a triangle also records its sides as undirected edges. Normals, bounds and centre are
 * stored results that go stale when the geometry changes. Picking and the polygon form read the
 * stored normal, so computeNormals has to run first.
 */
#include "mesh/Mesh.h"

#include <algorithm>
#include <atomic>
#include <unordered_set>
#include <climits>
#include <cmath>
#include <cstdio>

#include "core/Face.h"
#include "core/Random.h"
#include "core/RayFace.h"

uint32_t Mesh::addVertex(const Vector3& position) {
    // The first match wins, so the lowest index is returned. Offsets of 0.01 and 0.005 weld (sum
    // 0.015); 0.01 on all three axes does not (0.03).
    for (size_t i = 0; i < vertices.size(); ++i)
        if (manhattan(vertices[i].position, position) < kWeldDistance) return static_cast<uint32_t>(i);
    MeshVertex v;
    v.position = position;
    vertices.push_back(v);
    return static_cast<uint32_t>(vertices.size() - 1);
}

int64_t VertexWeldGrid::cellOf(double v) {
    // floor keeps the cells equally wide across zero: -0.1 goes to cell -1 and 0.1 to cell 0,
    // where truncation would put both in 0.
    const double c = std::floor(v / kCellSize);
    // Non-finite or enormous coordinates share one cell; the exact test still decides.
    return std::isfinite(c) && std::fabs(c) < 1e15 ? static_cast<int64_t>(c) : INT64_MIN / 2;
}

void VertexWeldGrid::insert(const Key& key, uint32_t index) {
    if (next_.size() <= index) next_.resize(index + 1, kNone);
    auto [cell, added] = cells_.try_emplace(key, index);
    // A taken cell gets the new vertex at the head of its list: after 3 and then 7, the cell holds
    // 7, next_[7] is 3 and next_[3] is kNone.
    if (!added) {
        next_[index] = cell->second;
        cell->second = index;
    }
}

VertexWeldGrid::VertexWeldGrid(const Mesh& existing) {
    cells_.reserve(existing.vertices.size());
    next_.assign(existing.vertices.size(), kNone);
    for (size_t i = 0; i < existing.vertices.size(); ++i) {
        const Vector3& p = existing.vertices[i].position;
        insert({cellOf(p.x), cellOf(p.y), cellOf(p.z)}, static_cast<uint32_t>(i));
    }
}

uint32_t VertexWeldGrid::addVertex(Mesh& mesh, const Vector3& position) {
    // Per axis the cells to look in: the point's own and a neighbour it lies within the weld
    // distance of (with a margin for rounding; the exact test below decides).
    constexpr double kReach = Mesh::kWeldDistance * 1.01;
    const double p[3] = {position.x, position.y, position.z};
    int64_t from[3], to[3], own[3];
    // For x = 0.51 the range 0.4898 to 0.5302 covers cells 1 and 2. The reach is far below the
    // cell size, so at most two cells per axis, eight in all, are searched.
    for (int a = 0; a < 3; ++a) {
        own[a] = cellOf(p[a]);
        from[a] = cellOf(p[a] - kReach);
        to[a] = cellOf(p[a] + kReach);
    }
    uint32_t best = kNone;
    for (int64_t x = from[0]; x <= to[0]; ++x)
        for (int64_t y = from[1]; y <= to[1]; ++y)
            for (int64_t z = from[2]; z <= to[2]; ++z) {
                auto it = cells_.find({x, y, z});
                if (it == cells_.end()) continue;
                // Lists run newest first and several cells may hold a match, so the smallest index
                // has to be sought rather than the first hit taken.
                for (uint32_t i = it->second; i != kNone; i = next_[i])
                    if (i < best && manhattan(mesh.vertices[i].position, position) < Mesh::kWeldDistance) best = i;
            }
    if (best != kNone) return best;
    MeshVertex v;
    v.position = position;
    mesh.vertices.push_back(v);
    const uint32_t index = static_cast<uint32_t>(mesh.vertices.size() - 1);
    insert({own[0], own[1], own[2]}, index);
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
        // With the smaller index in the high half, sides 7-3 and 3-7 share one key; the first one
        // seen fixes the stored direction.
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
        // The corner order sets the direction: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1), and
        // swapping two corners negates it.
        t.normal = normalized(cross(p2 - p1, p3 - p1));
    }
}

void Mesh::computeBounds() {
    // Starting afresh lets the bounds shrink; vertices that no triangle uses count too.
    bounds.reset(Bounds::kFaceEmpty);
    for (const MeshVertex& v : vertices) bounds.add(v.position);
    centre = bounds.centre();
}

Face Mesh::triangleAsPolygon(size_t index) const {
    Face face;
    if (index >= triangles.size()) return face;
    const MeshTriangle& t = triangles[index];
    const size_t count = vertices.size();
    if (t.v[0] >= count || t.v[1] >= count || t.v[2] >= count) return face;
    // Filled here rather than through Face::addPoint: mesh/ uses only core's header-only parts.
    face.points = {vertices[t.v[0]].position, vertices[t.v[1]].position, vertices[t.v[2]].position};
    face.texCoords.assign(3, TexPair{1.0f, 1.0f});
    face.lightmapCoords.assign(3, TexPair{1.0f, 1.0f});
    face.detailColours.assign(3, Vector3{});
    face.normal = t.normal;
    return face;
}

float Mesh::pickTriangle(size_t index, const Vector3& start, const Vector3& direction) const {
    // Same corners as triangleAsPolygon, kept on the stack: picking runs this per triangle.
    if (index >= triangles.size()) return -1.0f;
    const MeshTriangle& t = triangles[index];
    const size_t count = vertices.size();
    if (t.v[0] >= count || t.v[1] >= count || t.v[2] >= count) return -1.0f;
    const Vector3 p[3] = {vertices[t.v[0]].position, vertices[t.v[1]].position, vertices[t.v[2]].position};
    const float d = rayFaceDistance(t.normal, p, 3, start, direction);
    if (d >= 0.0f) return d;
    // Normal and corner order are turned together, so that the winding still agrees with the
    // normal.
    const Vector3 reversed[3] = {p[2], p[1], p[0]};
    return rayFaceDistance(-t.normal, reversed, 3, start, direction);
}

std::string next_mesh_name() {
    static std::atomic<unsigned> counter{0};
    char buf[32];
    // The atomic increment gives concurrent callers different numbers. Four digits is a minimum: 0
    // gives mesh0000, 12345 gives mesh12345.
    std::snprintf(buf, sizeof buf, "mesh%04u", counter++);
    return buf;
}

Vector3 randomMeshColour() {
    // Remainders of 0 to 29 put red and blue at 0.40 to 0.69; 0 to 9 keeps green at 0.10 to 0.19.
    float r = 0.40f + 0.01f * static_cast<float>(randomNumber() % 30);
    float g = 0.10f + 0.01f * static_cast<float>(randomNumber() % 10);
    float b = 0.40f + 0.01f * static_cast<float>(randomNumber() % 30);
    return {r, g, b};
}

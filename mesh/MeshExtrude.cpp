/*
 * Pulls selected edges or triangles along a direction in equal steps and joins old and new
 * positions with pairs of wall triangles. Both functions collect the selection first, add geometry
 * through a MeshBuilder, whose welding joins neighbouring strips, and then bring normals and
 * bounds up to date. The wall triangles are reported as indices appended to added; with a bad step
 * count or no usable selection nothing changes and 0 is returned.
 */
#include "mesh/MeshExtrude.h"

#include <algorithm>
#include <unordered_map>

#include "mesh/MeshBuilder.h"

namespace {

uint64_t sideKey(uint32_t a, uint32_t b) { return (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b); }

MeshTriangle triangle(uint32_t a, uint32_t b, uint32_t c) {
    MeshTriangle t;
    t.v[0] = a;
    t.v[1] = b;
    t.v[2] = c;
    return t;
}

bool cornersValid(const Mesh& mesh, const MeshTriangle& t) {
    return t.v[0] < mesh.vertices.size() && t.v[1] < mesh.vertices.size() && t.v[2] < mesh.vertices.size();
}

// Drops the vertices that were in use before and no triangle uses now.
void dropUnusedVertices(Mesh& mesh, const std::vector<bool>& usedBefore) {
    std::vector<bool> used(mesh.vertices.size(), false);
    for (const MeshTriangle& t : mesh.triangles)
        for (uint32_t v : t.v) used[v] = true;
    std::vector<uint32_t> remap(mesh.vertices.size(), 0);
    std::vector<MeshVertex> kept;
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        // Loose vertices that no triangle used before stay. If 1 is dropped out of 0 to 3, then 2
        // and 3 become 1 and 2.
        if (!used[i] && i < usedBefore.size() && usedBefore[i]) continue;
        remap[i] = static_cast<uint32_t>(kept.size());
        kept.push_back(mesh.vertices[i]);
    }
    if (kept.size() == mesh.vertices.size()) return;
    for (MeshTriangle& t : mesh.triangles)
        for (uint32_t& v : t.v) v = remap[v];
    mesh.vertices = std::move(kept);
}

}  // namespace

size_t extrudeEdges(Mesh& mesh, const Vector3& direction, int steps, std::vector<size_t>& added) {
    if (steps < 1 || steps > kMaxExtrudeSteps) return 0;
    // Copied out because the builder appends to mesh.edges, which could invalidate an iteration
    // over it.
    std::vector<std::pair<uint32_t, uint32_t>> pulled;
    for (const MeshEdge& e : mesh.edges)
        if (e.selected && e.v[0] < mesh.vertices.size() && e.v[1] < mesh.vertices.size())
            pulled.emplace_back(e.v[0], e.v[1]);
    if (pulled.empty()) return 0;
    // A direction of (0, 0, 64) in 4 steps moves by 16 each time and gives 8 triangles per edge.
    const Vector3 step = direction * (1.0f / static_cast<float>(steps));
    MeshBuilder builder(mesh);
    for (auto [a, b] : pulled) {
        for (int i = 0; i < steps; ++i) {
            const uint32_t a2 = builder.addVertex(mesh.vertices[a].position + step);
            const uint32_t b2 = builder.addVertex(mesh.vertices[b].position + step);
            added.push_back(mesh.triangles.size());
            builder.addTriangle(triangle(a, a2, b2));
            added.push_back(mesh.triangles.size());
            builder.addTriangle(triangle(b, a, b2));
            // The far side of this strip is the near side of the next one.
            a = a2;
            b = b2;
        }
    }
    mesh.computeNormals();
    mesh.computeBounds();
    return pulled.size();
}

size_t extrudeFaces(Mesh& mesh, const Vector3& direction, int steps, std::vector<size_t>& added) {
    if (steps < 1 || steps > kMaxExtrudeSteps) return 0;
    std::vector<size_t> selected;
    for (size_t i = 0; i < mesh.triangles.size(); ++i)
        if (mesh.triangles[i].selected && cornersValid(mesh, mesh.triangles[i])) selected.push_back(i);
    if (selected.empty()) return 0;
    std::vector<bool> usedBefore(mesh.vertices.size(), false);
    for (const MeshTriangle& t : mesh.triangles)
        for (uint32_t v : t.v)
            if (v < usedBefore.size()) usedBefore[v] = true;

    const Vector3 step = direction * (1.0f / static_cast<float>(steps));
    std::vector<size_t> walls;
    for (int i = 0; i < steps; ++i) {
        // Sides used by exactly one selected triangle, in triangle and corner order.
        std::unordered_map<uint64_t, int> uses;
        uses.reserve(selected.size() * 3);
        for (size_t s : selected)
            for (int k = 0; k < 3; ++k) ++uses[sideKey(mesh.triangles[s].v[k], mesh.triangles[s].v[(k + 1) % 3])];
        std::vector<std::pair<uint32_t, uint32_t>> border;
        for (size_t s : selected)
            for (int k = 0; k < 3; ++k) {
                const uint32_t a = mesh.triangles[s].v[k], b = mesh.triangles[s].v[(k + 1) % 3];
                // An inner side is counted twice and gets no wall: two triangles forming a square
                // have six sides, two of them the shared diagonal, so four border sides remain and
                // give 8 wall triangles per step.
                if (uses[sideKey(a, b)] == 1) border.emplace_back(a, b);
            }
        // The builder only adds: the old triangles stay until they are moved below.
        MeshBuilder builder(mesh);
        for (auto [a, b] : border) {
            const uint32_t a2 = builder.addVertex(mesh.vertices[a].position + step);
            const uint32_t b2 = builder.addVertex(mesh.vertices[b].position + step);
            walls.push_back(mesh.triangles.size());
            // The wall runs from a to b as the selected triangle did, so it takes that triangle's
            // place beside the outer neighbour with the same winding.
            builder.addTriangle(triangle(a, b, a2));
            walls.push_back(mesh.triangles.size());
            builder.addTriangle(triangle(b, b2, a2));
        }
        // The selected triangles move in place, so their indices stay good and the next step finds
        // its border on the new corners. Border corners weld onto the wall vertices just made.
        for (size_t s : selected)
            for (uint32_t& v : mesh.triangles[s].v) v = builder.addVertex(mesh.vertices[v].position + step);
    }
    dropUnusedVertices(mesh, usedBefore);
    // The edge records still name the old sides and the numbering from before the drop, so the
    // rebuild has to follow it. Triangle order is unchanged, which keeps the wall indices right.
    mesh.rebuildEdges();
    mesh.computeNormals();
    mesh.computeBounds();
    added.insert(added.end(), walls.begin(), walls.end());
    return selected.size();
}

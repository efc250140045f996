#include "mesh/MeshEdit.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "mesh/MeshBuilder.h"

namespace {

uint64_t sideKey(uint32_t a, uint32_t b) { return (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b); }

bool cornersValid(const Mesh& mesh, const MeshTriangle& t) {
    return t.v[0] < mesh.vertices.size() && t.v[1] < mesh.vertices.size() && t.v[2] < mesh.vertices.size();
}

// Corner k of t as a triangle corner of its own (index, texture and lightmap coordinates).
struct Corner {
    uint32_t v;
    TexPair st, lightmap;
};
Corner corner(const MeshTriangle& t, int k) { return {t.v[k], t.st[k], t.lightmap[k]}; }
void setCorners(MeshTriangle& t, const Corner& a, const Corner& b, const Corner& c) {
    const Corner all[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
        t.v[k] = all[k].v;
        t.st[k] = all[k].st;
        t.lightmap[k] = all[k].lightmap;
    }
}
TexPair middle(const TexPair& a, const TexPair& b) { return {(a.s + b.s) * 0.5f, (a.t + b.t) * 0.5f}; }

// Which side (k, k + 1) of t joins a and b in either direction; -1 when none.
int sideOf(const MeshTriangle& t, uint32_t a, uint32_t b) {
    for (int k = 0; k < 3; ++k) {
        const uint32_t p = t.v[k], q = t.v[(k + 1) % 3];
        if ((p == a && q == b) || (p == b && q == a)) return k;
    }
    return -1;
}

void finish(Mesh& mesh) {
    mesh.computeNormals();
    mesh.computeBounds();
}

}  // namespace

size_t invertTriangles(Mesh& mesh, bool wholeMesh) {
    size_t turned = 0;
    for (MeshTriangle& t : mesh.triangles) {
        if (!wholeMesh && !t.selected) continue;
        std::swap(t.v[0], t.v[1]);
        std::swap(t.st[0], t.st[1]);
        std::swap(t.lightmap[0], t.lightmap[1]);
        ++turned;
    }
    if (turned) mesh.computeNormals();
    return turned;
}

size_t splitSelectedEdges(Mesh& mesh) {
    // Position of each selected edge in the edge list, by its vertex pair.
    std::unordered_map<uint64_t, size_t> selected;
    for (size_t i = 0; i < mesh.edges.size(); ++i)
        if (mesh.edges[i].selected) selected.emplace(sideKey(mesh.edges[i].v[0], mesh.edges[i].v[1]), i);
    if (selected.empty()) return 0;

    std::vector<MeshTriangle> old = std::move(mesh.triangles);
    mesh.triangles.clear();
    mesh.triangles.reserve(old.size() + selected.size() * 2);
    const size_t oldVertices = mesh.vertices.size();
    VertexWeldGrid weld(mesh);
    // Per edge: 1 when some triangle was split on it, 2 when a half still has it as a side.
    std::vector<uint8_t> use(mesh.edges.size(), 0);
    std::vector<std::pair<uint32_t, uint32_t>> added;  // sides of the halves that are new
    bool weldedToOld = false;
    size_t split = 0;
    for (const MeshTriangle& t : old) {
        int side = -1;
        size_t first = SIZE_MAX, found[3] = {SIZE_MAX, SIZE_MAX, SIZE_MAX};
        for (int k = 0; k < 3 && cornersValid(mesh, t); ++k) {
            auto hit = selected.find(sideKey(t.v[k], t.v[(k + 1) % 3]));
            if (hit == selected.end()) continue;
            found[k] = hit->second;
            if (hit->second < first) first = hit->second, side = k;
        }
        if (side < 0) {
            mesh.triangles.push_back(t);
            continue;
        }
        for (int k = 0; k < 3; ++k)
            if (found[k] != SIZE_MAX) use[found[k]] |= k == side ? 1 : 2;
        const Corner a = corner(t, side), b = corner(t, (side + 1) % 3), c = corner(t, (side + 2) % 3);
        const Vector3 at = (mesh.vertices[a.v].position + mesh.vertices[b.v].position) * 0.5f;
        const Corner m{weld.addVertex(mesh, at), middle(a.st, b.st), middle(a.lightmap, b.lightmap)};
        weldedToOld = weldedToOld || m.v < oldVertices;
        MeshTriangle half = t;
        setCorners(half, a, m, c);
        mesh.triangles.push_back(half);
        setCorners(half, m, b, c);
        mesh.triangles.push_back(half);
        added.insert(added.end(), {{a.v, m.v}, {m.v, c.v}, {m.v, b.v}});
        ++split;
    }
    if (weldedToOld) {
        // A middle that landed on an old point may meet old edges: list every side afresh.
        mesh.rebuildEdges();
    } else {
        // Every other edge stays as it was (with its flag); the split sides no triangle has any
        // more go, and the halves' new sides follow once each.
        std::vector<MeshEdge> edges;
        edges.reserve(mesh.edges.size() + added.size());
        for (size_t i = 0; i < mesh.edges.size(); ++i)
            if (use[i] != 1) edges.push_back(mesh.edges[i]);
        std::unordered_set<uint64_t> listed;
        listed.reserve(added.size());
        for (auto [p, q] : added)
            if (listed.insert(sideKey(p, q)).second) {
                MeshEdge e;
                e.v[0] = p;
                e.v[1] = q;
                edges.push_back(e);
            }
        mesh.edges = std::move(edges);
    }
    finish(mesh);
    return split;
}

bool flipEdge(Mesh& mesh, size_t edgeIndex) {
    if (edgeIndex >= mesh.edges.size()) return false;
    const uint32_t a = mesh.edges[edgeIndex].v[0], b = mesh.edges[edgeIndex].v[1];
    size_t found[2];
    int sides[2];
    int count = 0;
    for (size_t i = 0; i < mesh.triangles.size(); ++i) {
        const int side = sideOf(mesh.triangles[i], a, b);
        if (side < 0) continue;
        if (count == 2) return false;
        found[count] = i;
        sides[count++] = side;
    }
    if (count != 2) return false;
    MeshTriangle& first = mesh.triangles[found[0]];
    MeshTriangle& second = mesh.triangles[found[1]];
    if (!cornersValid(mesh, first) || !cornersValid(mesh, second)) return false;
    // first = (p, q, c) around the shared side p-q; d is the corner of second off that side.
    const Corner p = corner(first, sides[0]), q = corner(first, (sides[0] + 1) % 3), c = corner(first, (sides[0] + 2) % 3);
    const Corner d = corner(second, (sides[1] + 2) % 3);
    Corner qFromSecond = q;
    for (int k = 0; k < 3; ++k)
        if (second.v[k] == q.v) qFromSecond = corner(second, k);
    if (c.v == d.v) return false;
    for (const MeshEdge& e : mesh.edges)
        if (sideKey(e.v[0], e.v[1]) == sideKey(c.v, d.v)) return false;  // would give a doubled side
    // The quadrilateral runs p, d, q, c; its other diagonal is c-d, and the winding stays first's.
    setCorners(first, p, d, c);
    setCorners(second, d, qFromSecond, c);
    mesh.edges[edgeIndex].v[0] = c.v;
    mesh.edges[edgeIndex].v[1] = d.v;
    finish(mesh);
    return true;
}

size_t flipSelectedEdges(Mesh& mesh) {
    size_t flipped = 0;
    for (size_t i = 0; i < mesh.edges.size(); ++i)
        if (mesh.edges[i].selected && flipEdge(mesh, i)) ++flipped;
    return flipped;
}

bool flipBetweenSelectedTriangles(Mesh& mesh) {
    const MeshTriangle* pair[2] = {nullptr, nullptr};
    int count = 0;
    for (const MeshTriangle& t : mesh.triangles)
        if (t.selected) {
            if (count == 2) return false;
            pair[count++] = &t;
        }
    if (count != 2) return false;
    for (int k = 0; k < 3; ++k) {
        const uint32_t a = pair[0]->v[k], b = pair[0]->v[(k + 1) % 3];
        if (sideOf(*pair[1], a, b) < 0) continue;
        for (size_t i = 0; i < mesh.edges.size(); ++i)
            if (sideKey(mesh.edges[i].v[0], mesh.edges[i].v[1]) == sideKey(a, b)) return flipEdge(mesh, i);
        return false;
    }
    return false;
}

size_t removeSelectedTriangles(Mesh& mesh) {
    std::vector<MeshTriangle> kept;
    for (const MeshTriangle& t : mesh.triangles)
        if (!t.selected && cornersValid(mesh, t)) kept.push_back(t);
    const size_t removed = mesh.triangles.size() - kept.size();
    if (removed == 0) return 0;
    std::vector<int64_t> remap(mesh.vertices.size(), -1);
    std::vector<MeshVertex> vertices;
    for (MeshTriangle& t : kept)
        for (uint32_t& v : t.v) {
            if (remap[v] < 0) {
                remap[v] = static_cast<int64_t>(vertices.size());
                vertices.push_back(mesh.vertices[v]);
            }
            v = static_cast<uint32_t>(remap[v]);
        }
    mesh.vertices = std::move(vertices);
    mesh.triangles = std::move(kept);
    mesh.rebuildEdges();
    finish(mesh);
    return removed;
}

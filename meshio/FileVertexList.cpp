/*
 * Converts between the editor's meshes, which keep texture coordinates per triangle corner, and a
 * flat list whose vertices carry both position and texture coordinates. Going out, a hash map
 * merges identical corners; coming in, a grid welds positions together again and the coordinates
 * return to the corners. Readers run the coordinate check between parsing and building a mesh,
 * since the builder itself checks nothing.
 */
#include "meshio/FileVertexList.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {
// Exact float equality as a hashable key; +0 and -0 compare equal, so they share a key.
struct VertexKey {
    uint32_t bits[5];
    bool operator==(const VertexKey& o) const { return std::memcmp(bits, o.bits, sizeof bits) == 0; }
};
struct VertexKeyHash {
    size_t operator()(const VertexKey& k) const {
        size_t h = 1469598103934665603ULL;
        for (uint32_t b : k.bits) h = (h ^ b) * 1099511628211ULL;
        return h;
    }
};
VertexKey keyOf(const FileVertex& v) {
    // Adding +0 turns -0 into +0 and leaves other finite values alone. Without it the byte
    // comparison would treat the two zeros as different vertices.
    const float values[5] = {v.x + 0.0f, v.y + 0.0f, v.z + 0.0f, v.s + 0.0f, v.t + 0.0f};
    VertexKey k;
    std::memcpy(k.bits, values, sizeof k.bits);
    return k;
}
bool validPosition(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxFileCoordinate; }

std::string lineText(const std::string& text, size_t maxLength) {
    std::string out = text.substr(0, maxLength);
    // The unsigned cast matters where char is signed: bytes from 0x80 up would be negative there
    // and be replaced too. A name "a", newline, "b" becomes "a_b".
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
    return out;
}
}  // namespace

bool buildFileVertexList(const Mesh& mesh, FileVertexList& out) {
    out = FileVertexList();
    std::unordered_map<VertexKey, uint32_t, VertexKeyHash> index;
    out.triangles.reserve(mesh.triangles.size());
    for (const MeshTriangle& tri : mesh.triangles) {
        std::array<uint32_t, 3> corners{};
        for (int c = 0; c < 3; ++c) {
            if (tri.v[c] >= mesh.vertices.size()) return false;
            const Vector3& p = mesh.vertices[tri.v[c]].position;
            const FileVertex v{p.x, p.y, p.z, tri.st[c].s, tri.st[c].t};
            // The new index is the list's size before the push. Two triangles sharing an edge give
            // 4 entries for 6 corners when their texture coordinates agree along it, and 6 when
            // both shared corners differ.
            auto [it, added] = index.try_emplace(keyOf(v), static_cast<uint32_t>(out.vertices.size()));
            if (added) out.vertices.push_back(v);
            corners[c] = it->second;
        }
        out.triangles.push_back(corners);
    }
    return true;
}

bool checkFileVertices(const FileVertexList& list, std::string& reason) {
    for (size_t i = 0; i < list.vertices.size(); ++i) {
        const FileVertex& v = list.vertices[i];
        if (!validPosition(v.x) || !validPosition(v.y) || !validPosition(v.z) || !std::isfinite(v.s) ||
            !std::isfinite(v.t)) {
            reason = "vertex " + std::to_string(i) + " has invalid or enormous coordinates";
            return false;
        }
    }
    return true;
}

Mesh meshFromFileVertices(const std::string& name, const std::string& textureName, const FileVertexList& list) {
    Mesh mesh;
    mesh.name = name.empty() ? next_mesh_name() : lineText(name, Mesh::kMaxNameLength);
    mesh.textureName = lineText(textureName, Mesh::kMaxTextureLength);
    VertexWeldGrid weld;
    // A file vertex welds to the same mesh vertex every time (vertices are only appended), so each is looked up once.
    std::vector<int64_t> welded(list.vertices.size(), -1);
    for (const std::array<uint32_t, 3>& corners : list.triangles) {
        MeshTriangle tri;
        for (int c = 0; c < 3; ++c) {
            const FileVertex& v = list.vertices[corners[c]];
            int64_t& target = welded[corners[c]];
            // -1 marks a file vertex not yet welded. Two file vertices at one position with s of 0
            // and 1 share a mesh vertex, while their corners keep 0 and 1. File vertices that no
            // triangle uses do not enter the mesh.
            if (target < 0) target = weld.addVertex(mesh, Vector3{v.x, v.y, v.z});
            tri.v[c] = uint32_t(target);
            tri.st[c] = TexPair{v.s, v.t};
        }
        mesh.triangles.push_back(tri);
    }
    mesh.rebuildEdges();  // the edges adding each triangle would give, without the quadratic scan
    mesh.computeNormals();
    mesh.computeBounds();
    mesh.colour = randomMeshColour();
    return mesh;
}

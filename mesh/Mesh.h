#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>
#include "core/Bounds.h"
#include "core/SelectedFlag.h"
#include "core/Vector3.h"

struct Face;

struct MeshVertex {
    Vector3 position;
    PartFlag selected{};
    uint8_t marked = 0;  // work flag of the transforms
    bool operator==(const MeshVertex&) const = default;
};

struct TexPair {
    float s = 0.0f, t = 0.0f;
    bool operator==(const TexPair& o) const { return s == o.s && t == o.t; }
};

struct MeshTriangle {
    uint32_t v[3] = {0, 0, 0};
    TexPair st[3];        // texture coordinates per corner
    TexPair lightmap[3];  // lightmap coordinates per corner
    Vector3 normal;
    PartFlag selected{};
    uint8_t work = 0;
    bool operator==(const MeshTriangle&) const = default;
};

struct MeshEdge {
    uint32_t v[2] = {0, 0};
    uint32_t spare = 0;
    PartFlag selected{};
    bool operator==(const MeshEdge&) const = default;
};

// Triangle mesh: entity meshes, patch tessellations and the loose-vertex list.
struct Mesh {
    static constexpr size_t kMaxNameLength = 71;
    static constexpr size_t kMaxTextureLength = 127;
    static constexpr float kWeldDistance = 0.02f;  // Manhattan distance for vertex reuse

    std::string texturePath;
    std::string textureName;
    int textureSlot = -1;
    std::vector<MeshVertex> vertices;
    std::vector<MeshTriangle> triangles;
    std::vector<MeshEdge> edges;
    Bounds bounds;
    Vector3 centre;
    ObjectFlag selected{};
    Vector3 colour;
    std::string name;

    // Index of an existing vertex within kWeldDistance, else of a new unselected one.
    bool operator==(const Mesh&) const = default;
    uint32_t addVertex(const Vector3& position);
    // Appends the triangle and its three sides as edges (each undirected pair once).
    MeshTriangle& addTriangle(const MeshTriangle& triangle);
    void addEdge(uint32_t a, uint32_t b);
    void rebuildEdges();
    void computeNormals();
    void computeBounds();
    // The triangle's three corners with its stored normal as a polygon; empty (no points) when
    // the index or one of its corners is out of range.
    Face triangleAsPolygon(size_t index) const;
    // Ray distance to the triangle's front side, else to its back side (reversed winding and
    // normal); a non-positive result means no hit.
    float pickTriangle(size_t index, const Vector3& start, const Vector3& direction) const;
    void copyFrom(const Mesh& source) { *this = source; }
    void clear() { *this = Mesh(); }
};

// Speeds up welding while a mesh is built in one go (tessellation): finds the same vertex as
// Mesh::addVertex's scan, the lowest index within the weld distance, by looking only at the
// point's cell and the neighbouring cells it lies within the weld distance of. Valid only while
// the mesh's vertices are not moved or removed.
class VertexWeldGrid {
public:
    VertexWeldGrid() = default;
    // Starts from the mesh's present vertices, so that later adds weld to them as well.
    explicit VertexWeldGrid(const Mesh& existing);
    uint32_t addVertex(Mesh& mesh, const Vector3& position);

private:
    static constexpr double kCellSize = 0.25;  // many times the weld distance: mostly one cell to look at
    static constexpr uint32_t kNone = UINT32_MAX;
    struct Key {
        int64_t x, y, z;
        bool operator==(const Key& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct KeyHash {
        // Mixed so that regular grids (terrain) spread over the buckets instead of chaining.
        size_t operator()(const Key& k) const {
            uint64_t h = static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
            h = (h ^ (h >> 29)) + static_cast<uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full;
            h = (h ^ (h >> 29)) + static_cast<uint64_t>(k.z) * 0x165667B19E3779F9ull;
            return static_cast<size_t>(h ^ (h >> 32));
        }
    };
    static int64_t cellOf(double v);
    void insert(const Key& key, uint32_t index);
    // The cells hold the first vertex of a list that runs through next_.
    std::unordered_map<Key, uint32_t, KeyHash> cells_;
    std::vector<uint32_t> next_;
};

// "mesh%04d" with the program-wide running number, which it increases.
std::string next_mesh_name();
// Random display colour of a mesh.
Vector3 randomMeshColour();

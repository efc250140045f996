#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>
#include "core/Bounds.h"
#include "core/Vector3.h"

struct MeshVertex {
    Vector3 position;
    uint8_t selected = 0;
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
    uint8_t selected = 0;
    uint8_t work = 0;
    bool operator==(const MeshTriangle&) const = default;
};

struct MeshEdge {
    uint32_t v[2] = {0, 0};
    uint32_t spare = 0;
    uint8_t selected = 0;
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
    uint8_t selected = 0;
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
    void copyFrom(const Mesh& source) { *this = source; }
    void clear() { *this = Mesh(); }
};

// Speeds up welding while a mesh is built in one go (tessellation): finds the same vertex as
// Mesh::addVertex's scan, the lowest index within the weld distance, by looking only at
// neighbouring cells. Valid only while the mesh's vertices are not moved or removed.
class VertexWeldGrid {
public:
    uint32_t addVertex(Mesh& mesh, const Vector3& position);

private:
    struct Key {
        int64_t x, y, z;
        bool operator==(const Key& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return static_cast<size_t>(k.x * 73856093LL ^ k.y * 19349663LL ^ k.z * 83492791LL);
        }
    };
    static Key keyOf(const Vector3& p);
    std::unordered_map<Key, std::vector<uint32_t>, KeyHash> cells_;
};

// "mesh%04d" with the program-wide running number, which it increases.
std::string next_mesh_name();
// Random display colour of a mesh.
Vector3 randomMeshColour();

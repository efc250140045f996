/*
 * Supplies test meshes, documents that hold them, and byte helpers for reading and writing binary
 * model files. A test typically puts a textured cube into a document, exports and reads it back,
 * and compares the corner lists of both meshes. The number helpers build or inspect files by hand,
 * lowest byte first.
 */
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/MapDocument.h"
#include "mesh/Mesh.h"

namespace meshfixtures {

// A unit cube of 12 triangles; every side maps the texture on its own, so the corners of a cube
// vertex carry different coordinates on different sides.
inline Mesh texturedCube(const std::string& name, const std::string& texture) {
    Mesh m;
    m.name = name;
    m.textureName = texture;
    // The bits of the index are the coordinates: bit 0 is x, bit 1 is y, bit 2 is z, so vertex 5
    // is (1, 0, 1).
    uint32_t v[8];
    for (int i = 0; i < 8; ++i)
        v[i] = m.addVertex({float(i & 1), float((i >> 1) & 1), float((i >> 2) & 1)});
    const int quads[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    const TexPair quadSt[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    int side = 0;
    for (const auto& q : quads) {
        // Multiples of 1/8 are exact in a float, so coordinates can later be compared without a
        // tolerance; side 3 is shifted by 0.375.
        const float shift = float(side++) * 0.125f;  // every side its own coordinates
        auto st = [&](int k) { return TexPair{quadSt[k].s + shift, quadSt[k].t}; };
        MeshTriangle a, b;
        // Both triangles share the diagonal from corner 0 to corner 2.
        const int ka[3] = {0, 1, 2}, kb[3] = {0, 2, 3};
        for (int c = 0; c < 3; ++c) {
            a.v[c] = v[q[ka[c]]], a.st[c] = st(ka[c]);
            b.v[c] = v[q[kb[c]]], b.st[c] = st(kb[c]);
        }
        m.addTriangle(a);
        m.addTriangle(b);
    }
    return m;
}

inline MapDocument documentWith(const std::vector<Mesh>& worldMeshes, const std::vector<Mesh>& entityMeshes = {}) {
    MapDocument doc;
    Entity world;
    world.setKey("classname", "worldspawn");
    for (const Mesh& m : worldMeshes) world.addMesh(m);
    doc.appendEntity(world);
    if (!entityMeshes.empty()) {
        Entity e;
        e.setKey("classname", "misc_item_basit");
        for (const Mesh& m : entityMeshes) e.addMesh(m);
        doc.appendEntity(e);
    }
    return doc;
}

// A triangle corner as stored: position and texture coordinates.
struct CornerValues {
    float x, y, z, s, t;
    bool operator==(const CornerValues&) const = default;
};

// Lists corners by triangle, not by vertex, so two meshes compare equal even if one stores shared
// points repeatedly.
inline std::vector<CornerValues> cornersOf(const Mesh& m) {
    std::vector<CornerValues> out;
    for (const MeshTriangle& tri : m.triangles)
        for (int c = 0; c < 3; ++c) {
            const Vector3& p = m.vertices.at(tri.v[c]).position;
            out.push_back({p.x, p.y, p.z, tri.st[c].s, tri.st[c].t});
        }
    return out;
}

inline void putU16(std::string& s, uint16_t v) {
    s.push_back(char(v & 0xFF));
    s.push_back(char(v >> 8));
}
inline void putU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
}
inline void putF32(std::string& s, float f) {
    // Copies the bits unchanged; a cast would convert the value to an integer instead.
    uint32_t u;
    static_assert(sizeof u == sizeof f);
    std::memcpy(&u, &f, 4);
    putU32(s, u);
}
inline uint32_t getU32(const std::string& s, size_t at) {
    uint32_t v = 0;
    // Goes through uint8_t because a signed char such as 0xFF would otherwise extend its sign into
    // the higher bytes.
    for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(s.at(at + i))) << (8 * i);
    return v;
}
inline uint16_t getU16(const std::string& s, size_t at) {
    return uint16_t(uint8_t(s.at(at)) | uint8_t(s.at(at + 1)) << 8);
}

}  // namespace meshfixtures

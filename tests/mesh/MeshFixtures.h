#pragma once
// Small meshes for the editing tests and the index check every editing test ends with.
#include <gtest/gtest.h>

#include "mesh/Mesh.h"
#include "mesh/MeshBuilder.h"

namespace meshfix {

inline MeshTriangle tri(uint32_t a, uint32_t b, uint32_t c) {
    MeshTriangle t;
    t.v[0] = a;
    t.v[1] = b;
    t.v[2] = c;
    return t;
}

// A w x h grid of unit squares in the plane z = 0, two triangles per square facing +z; vertex
// (i, j) is at (i, j, 0) with texture coordinates (i, j).
inline Mesh grid(int w, int h) {
    Mesh m;
    for (int j = 0; j <= h; ++j)
        for (int i = 0; i <= w; ++i) m.addVertex({static_cast<float>(i), static_cast<float>(j), 0});
    auto at = [&](int i, int j) { return static_cast<uint32_t>(i + j * (w + 1)); };
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            MeshTriangle a = tri(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            MeshTriangle b = tri(at(i, j), at(i + 1, j + 1), at(i, j + 1));
            for (MeshTriangle* t : {&a, &b})
                for (int k = 0; k < 3; ++k) t->st[k] = {m.vertices[t->v[k]].position.x, m.vertices[t->v[k]].position.y};
            m.addTriangle(a);
            m.addTriangle(b);
        }
    m.computeNormals();
    m.computeBounds();
    return m;
}

inline int edgeIndex(const Mesh& m, uint32_t a, uint32_t b) {
    for (size_t i = 0; i < m.edges.size(); ++i)
        if ((m.edges[i].v[0] == a && m.edges[i].v[1] == b) || (m.edges[i].v[0] == b && m.edges[i].v[1] == a))
            return static_cast<int>(i);
    return -1;
}

// Every triangle has its own unit normal pointing the way its winding says.
inline void expectSound(const Mesh& m) {
    ASSERT_TRUE(meshIndicesValid(m));
    for (const MeshTriangle& t : m.triangles) {
        const Vector3 n = normalized(cross(m.vertices[t.v[1]].position - m.vertices[t.v[0]].position,
                                           m.vertices[t.v[2]].position - m.vertices[t.v[0]].position));
        EXPECT_NEAR(dot(n, t.normal), 1.0f, 1e-4f);
    }
}

inline int countFacing(const Mesh& m, const Vector3& direction) {
    int n = 0;
    for (const MeshTriangle& t : m.triangles) n += dot(t.normal, direction) > 0.99f ? 1 : 0;
    return n;
}

}  // namespace meshfix

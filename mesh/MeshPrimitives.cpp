/*
 * Builds box, surface, cylinder and sphere meshes that fill the space between two corners.
 * build_primitive empties the mesh, picks the shape by its kind text, checks the division counts
 * and hands over to one build function. That function works out corners and passes them to
 * addTriangle, which registers the positions with a MeshBuilder bound to the mesh. Triangles run
 * counter-clockwise seen from outside, or from the positive side for a surface, and new shapes
 * have to keep that order. Normals, bounds and the name follow once the triangles are in place.
 */
#include "mesh/MeshPrimitives.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "mesh/MeshBuilder.h"

namespace {
constexpr float kTwoPi = 6.2831855f;
constexpr float kInverseTwoPi = 0.15915494f;
constexpr float kInversePi = 0.31830987f;

bool sameText(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    // Both texts have to end together, so neither "Kut" nor "Kutus" matches "Kutu".
    return i == a.size() && !b[i];
}

// Both limits count as valid. The upper one keeps the largest box at 6 * 256 * 256 * 2 = 786432
// triangles.
bool inRange(int count, int least) { return count >= least && count <= kMaxPrimitiveDivisions; }

float axis(const Vector3& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
void setAxis(Vector3& v, int i, float value) { (i == 0 ? v.x : i == 1 ? v.y : v.z) = value; }

struct Corner {
    Vector3 position;
    TexPair st;
};

void addTriangle(MeshBuilder& builder, const Corner& a, const Corner& b, const Corner& c) {
    MeshTriangle t;
    const Corner* all[3] = {&a, &b, &c};
    for (int k = 0; k < 3; ++k) {
        t.v[k] = builder.addVertex(all[k]->position);
        t.st[k] = all[k]->st;
    }
    builder.addTriangle(t);
}

// One side of the box on axis `fixed` at its maximum (plus) or minimum: m steps along axis u and
// k along axis v, each quad as two triangles facing out of the box.
void addSide(MeshBuilder& builder, int fixed, bool plus, int u, int m, int v, int k, const Vector3& min,
             const Vector3& max) {
    // Grid point (i, j) of the side, with i = 0 on min and i = m on max. For min 0, max 64 and m =
    // 4, i = 1 gives 16 and s = 0.25.
    auto at = [&](int i, int j) {
        Vector3 p;
        setAxis(p, fixed, axis(plus ? max : min, fixed));
        setAxis(p, u, axis(min, u) + (axis(max, u) - axis(min, u)) * static_cast<float>(i) / static_cast<float>(m));
        setAxis(p, v, axis(min, v) + (axis(max, v) - axis(min, v)) * static_cast<float>(j) / static_cast<float>(k));
        return Corner{p, {static_cast<float>(i) / static_cast<float>(m), static_cast<float>(j) / static_cast<float>(k)}};
    };
    for (int j = 0; j < k; ++j)
        for (int i = 0; i < m; ++i) {
            const Corner p00 = at(i, j), p10 = at(i + 1, j), p11 = at(i + 1, j + 1), p01 = at(i, j + 1);
            // With fixed, u, v in the cyclic order x, y, z, the corners p00, p10, p11 face the
            // positive direction. The minimum side swaps the last two corners to face the other
            // way.
            if (plus) {
                addTriangle(builder, p00, p10, p11);
                addTriangle(builder, p00, p11, p01);
            } else {
                addTriangle(builder, p00, p11, p10);
                addTriangle(builder, p00, p01, p11);
            }
        }
}

void buildBox(MeshBuilder& builder, int nx, int ny, int nz, const Vector3& min, const Vector3& max) {
    // The axis triples 0-1-2, 1-2-0 and 2-0-1 keep the cyclic order that addSide's winding depends
    // on.
    for (bool plus : {true, false}) addSide(builder, 0, plus, 1, ny, 2, nz, min, max);
    for (bool plus : {true, false}) addSide(builder, 1, plus, 2, nz, 0, nx, min, max);
    for (bool plus : {true, false}) addSide(builder, 2, plus, 0, nx, 1, ny, min, max);
}

// The sheet lies across the thinnest axis of the box, at that axis's maximum; on equal sizes x
// wins over y and y over z. A 64 x 64 x 0 box gives a sheet with nx steps along x and ny along y.
void buildSurface(MeshBuilder& builder, int nx, int ny, const Vector3& min, const Vector3& max) {
    const Vector3 size = max - min;
    if (size.x <= size.y && size.x <= size.z) addSide(builder, 0, true, 1, nx, 2, ny, min, max);
    else if (size.y <= size.z) addSide(builder, 1, true, 2, nx, 0, ny, min, max);
    else addSide(builder, 2, true, 0, nx, 1, ny, min, max);
}

void buildCylinder(MeshBuilder& builder, int rings, int segments, const Vector3& min, const Vector3& max) {
    const float cx = (min.x + max.x) / 2, cy = (min.y + max.y) / 2;
    const float hx = (max.x - min.x) / 2, hy = (max.y - min.y) / 2;
    auto angle = [&](int j) { return kTwoPi * static_cast<float>(j) / static_cast<float>(segments); };
    auto rim = [&](int j, float z) {
        const float a = angle(j);
        return Corner{{cx + hx * std::cos(a), cy + hy * std::sin(a), z}, {(std::cos(a) + 1) / 2, (std::sin(a) + 1) / 2}};
    };
    const Corner top{{cx, cy, max.z}, {0.5f, 0.5f}}, bottom{{cx, cy, min.z}, {0.5f, 0.5f}};
    for (int j = 0; j < segments; ++j) {
        addTriangle(builder, top, rim(j, max.z), rim(j + 1, max.z));
        // The rim corners are taken in reverse so that the bottom cap faces down.
        addTriangle(builder, bottom, rim(j + 1, min.z), rim(j, min.z));
    }
    const float height = max.z - min.z;
    // The wall needs other texture coordinates than the caps: s runs once around and t up the
    // height. At k = segments s is 1 rather than 0, so the last strip does not run the texture
    // backwards.
    auto side = [&](int k, int r, float z) {
        const float a = angle(k);
        return Corner{{cx + hx * std::cos(a), cy + hy * std::sin(a), z},
                      {static_cast<float>(k) / static_cast<float>(segments), static_cast<float>(r) / static_cast<float>(rings)}};
    };
    for (int i = 0; i < rings; ++i) {
        const float z0 = min.z + height * static_cast<float>(i) / static_cast<float>(rings);
        const float z1 = z0 + height / static_cast<float>(rings);
        for (int j = 0; j < segments; ++j) {
            addTriangle(builder, side(j, i + 1, z1), side(j, i, z0), side(j + 1, i, z0));
            addTriangle(builder, side(j + 1, i, z0), side(j + 1, i + 1, z1), side(j, i + 1, z1));
        }
    }
}

// Starts from an octahedron of 8 triangles on the unit sphere. A level splits a triangle into
// four, so level 1 gives 32 triangles and level 5 gives 8192.
void buildSphere(Mesh& mesh, MeshBuilder& builder, int level, const Vector3& min, const Vector3& max) {
    struct Tri {
        Vector3 p[3];
    };
    const Vector3 a{1, 0, 0}, b{-1, 0, 0}, c{0, 1, 0}, d{0, -1, 0}, e{0, 0, 1}, f{0, 0, -1};
    std::vector<Tri> tris = {{{a, e, d}}, {{d, e, b}}, {{b, e, c}}, {{c, e, a}},
                             {{a, d, f}}, {{d, b, f}}, {{b, c, f}}, {{c, a, f}}};
    for (int l = 0; l < level; ++l) {
        std::vector<Tri> finer;
        finer.reserve(tris.size() * 4);
        for (const Tri& t : tris) {
            // Midpoints are pushed out to length 1; otherwise the finer triangles would stay flat
            // on the octahedron. The four children keep their parent's corner order.
            const Vector3 m01 = normalized((t.p[0] + t.p[1]) * 0.5f);
            const Vector3 m12 = normalized((t.p[1] + t.p[2]) * 0.5f);
            const Vector3 m02 = normalized((t.p[0] + t.p[2]) * 0.5f);
            finer.push_back({{m01, t.p[1], m12}});
            finer.push_back({{t.p[0], m01, m02}});
            finer.push_back({{m02, m01, m12}});
            finer.push_back({{m02, m12, t.p[2]}});
        }
        tris = std::move(finer);
    }
    const Vector3 half = (max - min) * 0.5f;
    auto place = [&](const Vector3& q) {
        return Vector3{min.x + (q.x + 1) * half.x, min.y + (q.y + 1) * half.y, min.z + (q.z + 1) * half.z};
    };
    for (const Tri& t : tris) addTriangle(builder, {place(t.p[0]), {}}, {place(t.p[1]), {}}, {place(t.p[2]), {}});
    mesh.computeNormals();
    // The loop below measures from mesh.centre, so the bounds come first.
    mesh.computeBounds();
    for (MeshTriangle& t : mesh.triangles)
        for (int k = 0; k < 3; ++k) {
            const Vector3 w = mesh.vertices[t.v[k]].position - mesh.centre;
            // Longitude over a full turn and latitude over a half turn, both giving -0.5..0.5. A
            // point straight above the centre gets t = 0.5.
            t.st[k] = {std::atan2(w.y, w.x) * kInverseTwoPi,
                       std::atan2(w.z, std::sqrt(w.x * w.x + w.y * w.y)) * kInversePi};
        }
}

}  // namespace

bool build_primitive(Mesh& mesh, const std::string& kind, int nx, int ny, int nz, const Vector3& min,
                     const Vector3& max) {
    // Emptied before the checks, so a refused call also drops the former content.
    mesh.clear();
    MeshBuilder builder(mesh);
    if (sameText(kind, "Kutu")) {
        if (!inRange(nx, 1) || !inRange(ny, 1) || !inRange(nz, 1)) return false;
        buildBox(builder, nx, ny, nz, min, max);
    } else if (sameText(kind, "Yuzey")) {
        if (!inRange(nx, 1) || !inRange(ny, 1)) return false;
        buildSurface(builder, nx, ny, min, max);
    } else if (sameText(kind, "Silindir")) {
        if (!inRange(nx, 1) || !inRange(ny, 3)) return false;
        buildCylinder(builder, nx, ny, min, max);
    } else if (sameText(kind, "Kure")) {
        // Unlike the other counts, a level that is too high is lowered instead of refused; ny and
        // nz are ignored.
        if (nx < 1) return false;
        buildSphere(mesh, builder, std::min(nx, kMaxSphereLevel), min, max);
    } else {
        return false;
    }
    mesh.computeNormals();
    mesh.computeBounds();
    mesh.name = next_mesh_name();
    return true;
}

#pragma once
// Meshes, patches and entities for the selection, picking, transform and clipboard tests.
#include <string>

#include "brushtools_fixtures.h"
#include "core/MapDocument.h"
#include "edit/Selection.h"
#include "edit/TextureAlign.h"

namespace fixtures {

// Two triangles covering the square (x0, y0) .. (x1, y1) at height z, facing +z.
inline Mesh quadMesh(float x0, float y0, float x1, float y1, float z, const std::string& name = "mesh") {
    Mesh m;
    m.name = name;
    m.textureName = m.texturePath = "tex/mesh";
    uint32_t a = m.addVertex({x0, y0, z}), b = m.addVertex({x1, y0, z});
    uint32_t c = m.addVertex({x1, y1, z}), d = m.addVertex({x0, y1, z});
    MeshTriangle t;
    t.v[0] = a; t.v[1] = b; t.v[2] = c;
    m.addTriangle(t);
    t.v[0] = a; t.v[1] = c; t.v[2] = d;
    m.addTriangle(t);
    m.computeNormals();
    m.computeBounds();
    return m;
}

// A flat 3 x 3 patch over (x0, y0) .. (x1, y1) at height z, tessellated.
inline Patch flatPatch(float x0, float y0, float x1, float y1, float z) {
    Patch p;
    p.rows = p.columns = 3;
    p.points.resize(9);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            PatchPoint& q = p.at(r, c);
            q.setPosition({x0 + (x1 - x0) * c / 2.0f, y0 + (y1 - y0) * r / 2.0f, z});
            q.s = c / 2.0f;
            q.t = r / 2.0f;
        }
    p.textureName = p.texturePath = "tex/patch";
    p.tessellate(kDefaultPatchTessellation, kDefaultPatchTessellation);
    return p;
}

inline Entity pointEntity(const std::string& cls, const Vector3& origin) {
    Entity e;
    e.setKey("classname", cls);
    e.setOrigin(origin);
    return e;
}

inline Entity brushEntity(const std::string& cls, const std::vector<Brush>& brushes) {
    Entity e;
    e.setKey("classname", cls);
    for (const Brush& b : brushes) e.addBrush(b);
    return e;
}

// A texture-mode click that selects one face of a world brush.
// The world the editing tests share: three boxes in a row and one behind the first.
inline std::vector<Brush> fourBoxes() {
    return {box({0, 0, 0}, {64, 64, 64}, "tex/a"), box({128, 0, 0}, {192, 64, 64}, "tex/b"),
            box({256, 0, 0}, {320, 64, 64}, "tex/c"), box({0, 128, 0}, {64, 192, 64}, "tex/d")};
}

// Beside those: a mesh and a patch in the world, a light, and a door of two brushes.
inline void addMeshPatchLightAndDoor(MapDocument& doc) {
    doc.world().addMesh(quadMesh(0, 0, 32, 32, 200));
    doc.world().addPatch(flatPatch(100, 100, 164, 164, 300));
    doc.appendEntity(pointEntity("light", {16, 16, 400}));
    doc.appendEntity(brushEntity("func_door", {box({512, 0, 0}, {576, 64, 64}, "tex/door"),
                                               box({512, 64, 0}, {576, 128, 64}, "tex/door2")}));
}

inline void clickWorldFace(Selection& selection, int brush, int face, const Modifiers& modifiers) {
    PickResult pick;
    pick.owner = 0;
    pick.brush = brush;
    pick.face = face;
    TextureInfo settings;
    TextureClick click;
    click.op = TextureOp::SelectFace;
    click.modifiers = modifiers;
    textureModeClick(selection, pick, settings, click);
}

inline float maxCoordDifference(const Vector3& a, const Vector3& b) {
    return std::max({std::fabs(a.x - b.x), std::fabs(a.y - b.y), std::fabs(a.z - b.z)});
}

// Every face of a closed convex brush points away from its centre.
inline bool facesPointOutwards(const Brush& b) {
    for (const Face& f : b.faces) {
        Vector3 c;
        for (const Vector3& p : f.points) c += p / static_cast<float>(f.points.size());
        if (dot(f.normal, c - b.bounds.centre()) <= 0.0f) return false;
    }
    return true;
}

}  // namespace fixtures

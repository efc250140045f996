/*
 * Checks moving, turning, mirroring, scaling, skewing, resizing and snapping a selection in a map
 * document. The first tests call the point formulas directly with hand-worked numbers; the later
 * ones run whole-selection calls on a small scene. Those set selected flags straight on the
 * document, change it through the Selection tied to it, and read the same document back. The
 * changes happen in place, so a test that compares old with new has to copy the brush or save the
 * text before the call. Texture lock and grid spacing are settings of the Selection and must be
 * set before the call that uses them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "edit/Transforms.h"
#include "test_selection_fixtures.h"

using namespace fixtures;

namespace {

constexpr float kPi = 3.14159265f;

// Compares by the largest difference in a single coordinate. A difference equal to the tolerance
// passes, so a tolerance of 0 asks for equal coordinates.
void expectNear(const Vector3& a, const Vector3& b, float tolerance, const char* what = "") {
    EXPECT_LE(maxCoordDifference(a, b), tolerance) << what << ": (" << a.x << ", " << a.y << ", " << a.z
                                                   << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

// The first box measures 64 x 32 x 16, so mixing up two axes changes the result. The second is a
// 64-unit cube far away, which shows whether an unselected brush stays put.
struct Scene {
    CountingResolver textures;  // gives 128 x 32 textures, so s and t differ per axis
    MapDocument doc;
    // Must stay below doc: members are initialised in the order of declaration, and this one is
    // built from doc.
    Selection sel{doc};
    Scene() {
        // Assigns into the doc object that sel is already tied to, so the selection works on these
        // two boxes.
        doc = worldWith({box({0, 0, 0}, {64, 32, 16}), box({200, 200, 200}, {264, 264, 264})});
        loadAll(doc);
    }
    Brush& brush(int i = 0) { return doc.world().brushes[i]; }
};

TEST(PointTransforms, Formulas) {
    const Vector3 c{1, 2, 3};
    // The offset from c is (1, 0, 0); a quarter turn makes it (0, 1, 0), and adding c back gives
    // (1, 3, 3).
    expectNear(rotatePoint({2, 2, 3}, 'Z', c, kPi / 2), {1, 3, 3}, 1e-5f, "Z quarter turn");
    expectNear(rotatePoint({1, 3, 3}, 'X', c, kPi / 2), {1, 2, 4}, 1e-5f, "X quarter turn");
    // About Y, +x goes to +z, the opposite sense to the right-hand rule that the X and Z turns
    // follow.
    expectNear(rotatePoint({2, 2, 3}, 'Y', c, kPi / 2), {1, 2, 4}, 1e-5f, "Y quarter turn");
    // An unknown axis letter leaves the point as it is.
    EXPECT_EQ(rotatePoint({5, 6, 7}, 'Q', c, 1.0f), (Vector3{5, 6, 7}));
    // The letter names the axis that is kept: y becomes 2 * 2 - 6 = -2 and z becomes 2 * 3 - 7 =
    // -1.
    EXPECT_EQ(mirrorPoint({5, 6, 7}, 'X', c), (Vector3{5, -2, -1}));
    EXPECT_EQ(mirrorPoint({5, 6, 7}, 'Z', c), (Vector3{-3, -2, 7}));
    // x is 1 + 4 * 2 = 9 and z is 3 + 4 * 0.5 = 5. The mask leaves y out, so its factor of 9 has
    // no effect.
    EXPECT_EQ(scalePoint({5, 6, 7}, c, {true, false, true}, {2, 9, 0.5f}), (Vector3{9, 6, 5}));
    // x lies halfway along 0..4 and lands halfway along 10..18, at 14. In z the old box is flat
    // and gives no ratio, so z stays 7.
    EXPECT_EQ(mapPointToBox({2, 5, 7}, {0, 0, 7}, {4, 10, 7}, {10, 10, 10}, {18, 10, 20}), (Vector3{14, 15, 7}));  // y: a flat new box keeps the old size

    // Skew: side 1 drags the +x face by the shear; the -x face stays.
    const Vector3 lo{0, 0, 0}, hi{10, 20, 30};
    EXPECT_EQ(skewPoint({10, 5, 5}, lo, hi, 1, {0, 8, 0}), (Vector3{10, 13, 5}));
    EXPECT_EQ(skewPoint({0, 5, 5}, lo, hi, 1, {0, 8, 0}), (Vector3{0, 5, 5}));
    // Halfway between the two faces the point gets half the shear, 5 / 10 * 8 = 4.
    EXPECT_EQ(skewPoint({5, 5, 5}, lo, hi, 1, {0, 8, 0}), (Vector3{5, 9, 5}));
    // Side 2 drags the -y face: points there move fully, the +y face stays.
    EXPECT_EQ(skewPoint({5, 0, 5}, lo, hi, 2, {4, 0, 0}), (Vector3{9, 0, 5}));
    EXPECT_EQ(skewPoint({5, 20, 5}, lo, hi, 2, {4, 0, 0}), (Vector3{5, 20, 5}));
    // 7 names no side, so nothing is sheared.
    EXPECT_EQ(skewPoint({5, 0, 5}, lo, hi, 7, {4, 0, 0}), (Vector3{5, 0, 5}));

    EXPECT_EQ(snapToGrid(3.9f, 8), 0.0f);
    // 4 / 8 is exactly half a step and goes up, while 3.9 falls back to 0.
    EXPECT_EQ(snapToGrid(4.0f, 8), 8.0f);
    EXPECT_EQ(snapToGrid(-4.1f, 8), -8.0f);
    // A spacing of 0 returns the value unsnapped instead of dividing by it.
    EXPECT_EQ(snapToGrid(5.0f, 0), 5.0f);
}

TEST(PointTransforms, AxisPairAngleRecoversTheTurn) {
    const Vector3 u{0.6f, 0.8f, 0}, v{-0.8f, 0.6f, 0};
    for (float angle : {0.3f, -1.2f, 2.9f}) {
        // wu and wv are the perpendicular unit pair u, v turned by the angle within their own
        // plane, so the function has to give the angle back with its sign.
        Vector3 wu = u * std::cos(angle) + v * std::sin(angle), wv = v * std::cos(angle) - u * std::sin(angle);
        EXPECT_NEAR(axisPairAngle(u, v, wu, wv), angle, 1e-5f);
    }
    // A zero-length axis has no direction to measure from; the answer is then 0.
    EXPECT_EQ(axisPairAngle({}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}), 0.0f);
}

TEST(Transforms, MoveWithTextureLockKeepsCoordinates) {
    for (bool lock : {true, false}) {
        Scene s;
        s.sel.settings.lockTexture = lock;
        s.brush().selected = 1;
        const Brush before = s.brush();
        moveSelection(s.sel, {16, 0, 0});
        const Brush& after = s.brush();
        expectNear(after.bounds.min, {16, 0, 0}, 0);
        for (size_t f = 0; f < after.faces.size(); ++f)
            for (size_t i = 0; i < after.faces[f].points.size(); ++i) {
                const TexPair a = after.faces[f].texCoords[i], b = before.faces[f].texCoords[i];
                // Unlocked, the texture stays in the world: faces with a u along x slide by 16 / 128.
                const float expected = lock ? 0.0f : std::fabs(dot(after.faces[f].uAxis, {16, 0, 0})) / 128.0f;
                EXPECT_NEAR(std::fabs(a.s - b.s), expected, 1e-4f) << "lock " << lock << " face " << f;
                // Unlocked, t gets only a loose bound; the exact slide is checked on s.
                EXPECT_NEAR(a.t, b.t, lock ? 1e-4f : 1.0f);
            }
        EXPECT_EQ(s.brush(1).bounds.min, (Vector3{200, 200, 200}));  // not selected
    }
}

TEST(Transforms, MoveHonoursTheAxisMask) {
    Scene s;
    s.brush().selected = 1;
    // The mask lets only y through, so the offset acts as (0, 8, 0).
    moveSelection(s.sel, {8, 8, 8}, {false, true, false});
    EXPECT_EQ(s.brush().bounds.min, (Vector3{0, 8, 0}));
    // An offset holding NaN must leave the brush where the previous move put it.
    moveSelection(s.sel, {NAN, 0, 0});
    EXPECT_EQ(s.brush().bounds.min, (Vector3{0, 8, 0}));
}

TEST(Transforms, RotateWithTextureLockTurnsTheTextureWithTheFace) {
    Scene s;
    s.sel.settings.lockTexture = true;
    s.brush().selected = 1;
    const Brush before = s.brush();
    // The angle is in radians; the factor turns 90 degrees into about pi / 2.
    rotateSelection(s.sel, 'Z', 90 * 0.017453292f);
    const Brush& after = s.brush();
    // Pivot (32, 16, 8): the 64 x 32 footprint turns into 32 x 64.
    expectNear(after.bounds.min, {16, -16, 0}, 1e-3f);
    // The half sizes 32 and 16 swap about the pivot: x covers 32 - 16 to 32 + 16, and y covers 16
    // - 32 to 16 + 32.
    expectNear(after.bounds.max, {48, 48, 16}, 1e-3f);
    for (size_t f = 0; f < after.faces.size(); ++f) {
        const Face& a = after.faces[f];
        const Face& b = before.faces[f];
        // A normal is a direction, so it is turned about the origin and not about the brush's
        // pivot.
        expectNear(a.normal, rotatePoint(b.normal, 'Z', {}, kPi / 2), 1e-5f, "normal");
        // Every point keeps its texture coordinates, not only the first.
        for (size_t i = 0; i < a.points.size(); ++i) {
            EXPECT_NEAR(a.texCoords[i].s, b.texCoords[i].s, 1e-3f) << "face " << f << " point " << i;
            EXPECT_NEAR(a.texCoords[i].t, b.texCoords[i].t, 1e-3f) << "face " << f << " point " << i;
        }
    }
}

TEST(Transforms, RotateWithoutLockKeepsTheProjection) {
    Scene s;
    s.sel.settings.lockTexture = false;
    s.brush().selected = 1;
    const TextureInfo top = s.brush().faces[5].texture;
    rotateSelection(s.sel, 'Z', 0.5f);
    EXPECT_EQ(s.brush().faces[5].texture.rotation, top.rotation);
    EXPECT_EQ(s.brush().faces[5].texture.uOffset, top.uOffset);
    rotateSelection(s.sel, 'W', 0.5f);  // no such axis
    // Undoes the first half-radian turn. The centre of the bounds does not shift under a turn
    // about itself, so both turns share one pivot, and the brush returns to its place only if 'W'
    // did nothing.
    rotateSelection(s.sel, 'Z', -0.5f);
    expectNear(s.brush().bounds.min, {0, 0, 0}, 1e-3f);
}

TEST(Transforms, MirrorScaleSkewResize) {
    {
        Scene s;  // mirror "X": x kept, y and z reflected through the centre; faces stay outward
        s.brush().selected = 1;
        const Vector3 p = s.brush().faces[0].points[0];
        mirrorSelection(s.sel, 'X');
        bool found = false;
        for (const Face& f : s.brush().faces)
            for (const Vector3& q : f.points) found = found || maxCoordDifference(q, {p.x, 32 - p.y, 16 - p.z}) < 1e-4f;
        EXPECT_TRUE(found);
        EXPECT_TRUE(facesPointOutwards(s.brush()));
    }
    {
        Scene s;  // scale about the centre; a reflecting scale keeps the faces outward
        s.brush().selected = 1;
        // x is doubled about 32: the half size grows from 32 to 64, giving -32 to 96.
        scaleSelection(s.sel, {true, false, false}, {2, 1, 1});
        EXPECT_EQ(s.brush().bounds.min, (Vector3{-32, 0, 0}));
        EXPECT_EQ(s.brush().bounds.max, (Vector3{96, 32, 16}));
        // Only y is let through, so a single axis is reflected. That alone would turn the winding
        // inside out, so the point order has to be reversed as well.
        scaleSelection(s.sel, {false, true, false}, {-1, -1, -1});
        EXPECT_TRUE(facesPointOutwards(s.brush()));
        EXPECT_GT(volume(s.brush()), 0.0f);
        const MapDocument kept = s.doc;
        // One factor of 0 refuses the whole call; the saved text shows that the other axes did not
        // change either.
        scaleSelection(s.sel, {true, true, true}, {1, 0, 1});  // would flatten the brush
        EXPECT_EQ(s.doc.saveToText(), kept.saveToText());
    }
    {
        Scene s;  // skew side 1 with shear (0, 8, 0) over the selection box
        s.brush().selected = 1;
        skewSelection(s.sel, 1, {0, 8, 0});
        for (const Face& f : s.brush().faces)
            for (const Vector3& q : f.points) {
                // The shear has no x part, so x can be compared exactly. The side at x = 64 takes
                // the full 8 in y: 0 becomes 8 and 32 becomes 40.
                if (q.x == 64) {
                    EXPECT_TRUE(q.y == 8 || q.y == 40);
                }
                if (q.x == 0) {
                    EXPECT_TRUE(q.y == 0 || q.y == 32);
                }
            }
    }
    {
        Scene s;  // resize to a box of the same size moves; otherwise maps
        s.brush().selected = 1;
        s.sel.settings.lockTexture = true;
        const Brush before = s.brush();
        // The corners may come in either order: the high one is first here, the low one first in
        // the next call. The box is still 64 x 32 x 16, so this is a plain move by (16, 8, 0) and
        // the locked texture follows.
        resizeSelection(s.sel, {80, 40, 16}, {16, 8, 0});
        EXPECT_EQ(s.brush().bounds.min, (Vector3{16, 8, 0}));
        EXPECT_NEAR(s.brush().faces[0].texCoords[0].s, before.faces[0].texCoords[0].s, 1e-4f);
        resizeSelection(s.sel, {0, 0, 0}, {32, 32, 0});  // flat box: z keeps its size
        EXPECT_EQ(s.brush().bounds.min, (Vector3{0, 0, 0}));
        EXPECT_EQ(s.brush().bounds.max, (Vector3{32, 32, 16}));
    }
}

TEST(Transforms, EntitiesMoveByTheirOriginOrNotAtAll) {
    Scene s;
    s.doc.appendEntity(pointEntity("isik_lamba", {10, 20, 30}));
    Entity door = brushEntity("func_door", {box({0, 0, 0}, {8, 8, 8})});
    s.doc.appendEntity(door);  // no origin
    // Index 0 is taken by the world, so the two added entities are 1 and 2. The flags go on the
    // entities, not on the door's brush.
    s.doc.entities[1].selected = 1;
    s.doc.entities[2].selected = 1;
    moveSelection(s.sel, {1, 2, 3});
    // The origin is written back as text with six decimals.
    EXPECT_EQ(*s.doc.entities[1].findKey("origin"), "11.000000 22.000000 33.000000");
    EXPECT_FALSE(s.doc.entities[2].getKey("origin"));
    // A selected entity moves whole.
    EXPECT_EQ(s.doc.entities[2].brushes[0].bounds.min, (Vector3{1, 2, 3}));
    EXPECT_EQ(s.brush().bounds.min, (Vector3{0, 0, 0}));
}

TEST(Transforms, SubObjectKindsMoveOnlyTheirVertices) {
    Scene s;
    s.doc.world().addMesh(quadMesh(0, 0, 10, 10, 0));
    s.doc.world().addPatch(flatPatch(0, 0, 64, 64, 0));
    Mesh& m = s.doc.world().meshes[0];
    Patch& p = s.doc.world().patches[0];
    s.sel.setKind(SelectionKind::Vertices);
    m.vertices[2].selected = 1;
    p.points[4].selected = 1;
    s.doc.looseVertices.addVertex({5, 5, 5});
    s.doc.looseVertices.vertices[0].selected = 1;
    s.brush().selected = 1;  // not part of the vertices kind
    moveSelection(s.sel, {0, 0, 4});
    EXPECT_EQ(m.vertices[2].position, (Vector3{10, 10, 4}));
    EXPECT_EQ(m.vertices[0].position, (Vector3{0, 0, 0}));
    // The bounds must be worked out again after a vertex moves, or they would still end at z = 0.
    EXPECT_EQ(m.bounds.max.z, 4.0f);
    EXPECT_EQ(p.points[4].z, 4.0f);
    EXPECT_EQ(p.points[0].z, 0.0f);
    EXPECT_GT(p.mesh.bounds.max.z, 0.5f);  // tessellated again
    EXPECT_EQ(s.doc.looseVertices.vertices[0].position.z, 9.0f);
    EXPECT_EQ(s.brush().bounds.min.z, 0.0f);

    s.sel.setKind(SelectionKind::Triangles);
    m.triangles[1].selected = 1;  // corners 0, 2, 3
    moveSelection(s.sel, {1, 0, 0});
    // Vertex 3 is a corner of the selected triangle and goes from 0 to 1; vertex 1 is not one and
    // stays at 10.
    EXPECT_EQ(m.vertices[3].position.x, 1.0f);
    EXPECT_EQ(m.vertices[1].position.x, 10.0f);

    s.sel.setKind(SelectionKind::Edges);
    m.edges[0].selected = 1;  // corners 0 and 1
    moveSelection(s.sel, {0, 1, 0});
    EXPECT_EQ(m.vertices[1].position.y, 1.0f);
    EXPECT_EQ(m.vertices[3].position.y, 10.0f);
}

TEST(Transforms, SnapToGridRoundsPatchesAndMeshesButNotBrushes) {
    Scene s;
    s.sel.settings.gridSpacing = 8;
    s.brush().selected = 1;
    // Puts the brush off the grid first, so that snapping it by mistake would show.
    moveSelection(s.sel, {0.5f, 0, 0});
    Patch p = flatPatch(0, 0, 64, 64, 0);
    p.points[0].setPosition({3.9f, 4.0f, -4.1f});
    s.doc.world().addPatch(p);
    s.doc.world().patches[0].selected = 1;
    s.doc.appendEntity(pointEntity("isik_lamba", {3, 3, 3}));
    s.doc.entities[1].selected = 1;
    snapSelectionToGrid(s.sel);
    // With spacing 8, 3.9 goes to 0, 4.0 to 8 and -4.1 to -8.
    EXPECT_EQ(s.doc.world().patches[0].points[0].position(), (Vector3{0, 8, -8}));
    EXPECT_EQ(s.brush().bounds.min.x, 0.5f);
    EXPECT_EQ(*s.doc.entities[1].findKey("origin"), "3.000000 3.000000 3.000000");
}

TEST(Transforms, EmptySelectionChangesNothing) {
    Scene s;
    // The whole map is compared as text, so a change to any saved value would be noticed.
    const std::string text = s.doc.saveToText();
    moveSelection(s.sel, {8, 8, 8});
    rotateSelection(s.sel, 'Z', 1.0f);
    scaleSelection(s.sel, kAllAxes, {2, 2, 2});
    mirrorSelection(s.sel, 'Y');
    skewSelection(s.sel, 3, {4, 0, 0});
    resizeSelection(s.sel, {0, 0, 0}, {5, 5, 5});
    snapSelectionToGrid(s.sel);
    EXPECT_EQ(s.doc.saveToText(), text);
}

TEST(Transforms, BrushesWithoutFacesOrWithDegenerateFaces) {
    Scene s;
    Brush empty;
    empty.selected = 1;
    s.doc.world().addBrush(empty);
    Brush flat = box({0, 0, 0}, {8, 8, 8});
    // Three equal points span no area and give no normal direction. Scaling such a vector to unit
    // length could bring in NaN, which the loop at the end looks for.
    flat.faces[0].points = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};  // zero area
    flat.selected = 1;
    s.doc.world().addBrush(flat);
    moveSelection(s.sel, {1, 1, 1});
    rotateSelection(s.sel, 'X', 0.3f);
    mirrorSelection(s.sel, 'Z');
    scaleSelection(s.sel, kAllAxes, {2, 2, 2});
    skewSelection(s.sel, 0, {1, 1, 1});
    for (const Brush& b : s.doc.world().brushes)
        for (const Face& f : b.faces)
            for (const Vector3& q : f.points) EXPECT_TRUE(isFinite(q));
    // The scene starts with two brushes, so index 2 is the one without faces.
    EXPECT_TRUE(s.doc.world().brushes[2].faces.empty());
}

}  // namespace

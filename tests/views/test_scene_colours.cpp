/*
 * Checks the rules that choose colours and boxes for brushes, meshes, patches, triangles and
 * entities, along with the reading of vector keys and the text of grid labels. No view is opened:
 * small objects are built in memory, passed to the functions, and the results compared with fixed
 * values. In most colour tables a case differs from its neighbours by one property, which shows
 * the rule that wins when several apply.
 */
#include <gtest/gtest.h>

#include "core/Entity.h"
#include "resources/EntDefs.h"
#include "views/Grid.h"
#include "views/SceneColours.h"
#include "views/ViewShared.h"

namespace {

// The sides lie between the two extremes and differ from each other, so neighbouring walls of a
// box can be told apart.
TEST(ShadeFactor, FacingUpIsBrightestAndFacingDownDarkest) {
    EXPECT_NEAR(shadeFactor({0, 0, 1}), 0.93f, 1e-6f);
    EXPECT_NEAR(shadeFactor({0, 0, -1}), 0.37f, 1e-6f);
    EXPECT_NEAR(shadeFactor({1, 0, 0}), 0.79f, 1e-6f);
    EXPECT_NEAR(shadeFactor({0, -1, 0}), 0.58f, 1e-6f);
}

// Builds a brush of three faces. With detailFaces at -1 all of them get the detail flag when
// detail is set; with 2 the first two get it and the third does not, which makes a mixed brush.
Brush brushWith(bool selected, bool detail, int detailFaces = -1) {
    Brush b;
    b.colour = {0.2f, 0.4f, 0.6f};
    b.selected = selected;
    for (int i = 0; i < 3; ++i) {
        Face f;
        f.addPoint({0, 0, 0});
        if (detail && (detailFaces < 0 || i < detailFaces)) f.texture.flags |= TextureInfo::kDetailFlag;
        b.addFace(f);
    }
    return b;
}

// For the outline, grey in the vertex and triangle modes comes before selection, selection before
// detail, and detail before the brush's own colour. Detail counts only when all faces carry the
// flag. The tint takes no mode, so a selected brush keeps its selection tint even where its
// outline is grey.
TEST(SceneColours, BrushColourRulesInOrder) {
    struct Case {
        const char* name;
        Brush brush;
        int kind;
        Vector3 wire;
        Vector3 tint;
    };
    const Case cases[] = {
        {"plain", brushWith(false, false), kSelectObjects, {0.2f, 0.4f, 0.6f}, {1, 1, 1}},
        {"selected", brushWith(true, false), kSelectObjects, kSelectedColour, kSelectedColour},
        {"detail", brushWith(false, true), kSelectObjects, kDetailColour, kDetailColour},
        {"selected detail", brushWith(true, true), kSelectObjects, kSelectedColour, kSelectedColour},
        {"partly detail", brushWith(false, true, 2), kSelectObjects, {0.2f, 0.4f, 0.6f}, {1, 1, 1}},
        {"selected detail, vertices", brushWith(true, true), kSelectVertices, kGreyedColour, kSelectedColour},
        {"plain, triangles", brushWith(false, false), kSelectTriangles, kGreyedColour, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(brushColour(c.brush, c.kind), c.wire);
        EXPECT_EQ(texturedBrushTint(c.brush), c.tint);
    }
    // Drawing never changes the document: a mixed brush keeps its flags.
    const Brush mixed = brushWith(false, true, 2);
    brushColour(mixed, kSelectObjects);
    // The first face had the flag before the call and must still have it after.
    EXPECT_TRUE(mixed.faces[0].texture.isDetail());
}

TEST(SceneColours, MeshPatchAndTriangleRules) {
    Mesh m;
    EXPECT_EQ(meshColour(m, kSelectObjects), kMeshColour);
    m.selected = 1;
    EXPECT_EQ(meshColour(m, kSelectObjects), kSelectedColour);
    // The mesh is still selected here; outside object mode grey wins, as it does for brushes.
    EXPECT_EQ(meshColour(m, kSelectEdges), kGreyedColour);

    Patch p;
    p.colour = {0.1f, 0.9f, 0.5f};
    EXPECT_EQ(patchColour(p), p.colour);
    p.selected = 1;
    EXPECT_EQ(patchColour(p), kSelectedColour);

    MeshTriangle t;
    const Vector3 base{0.3f, 0.3f, 0.3f};
    // The triangle starts unselected and so takes the colour passed in, except in edge mode, where
    // the outline is light grey.
    EXPECT_EQ(triangleOutlineColour(t, kSelectTriangles, base), base);
    EXPECT_EQ(triangleOutlineColour(t, kSelectEdges, base), Vector3(0.8f, 0.8f, 0.8f));
    t.selected = 1;
    EXPECT_EQ(triangleOutlineColour(t, kSelectTriangles, base), Vector3(0.8f, 0.0f, 0.0f));
    // Selecting a triangle matters only in triangle mode; among objects it keeps the base colour.
    EXPECT_EQ(triangleOutlineColour(t, kSelectObjects, base), base);
}

// Sets the keys in the order given; a key left out is missing altogether, unlike one with an empty
// value.
Entity entityWith(std::initializer_list<std::pair<const char*, const char*>> keys) {
    Entity e;
    for (const auto& [k, v] : keys) e.setKey(k, v);
    return e;
}

// A point entity needs both a classname and an origin. A model entity needs in addition a
// file_name that is not empty and one of the classes misc_item or misc_item_basit; misc_item_x
// shows that a matching start of the name is not enough.
TEST(SceneColours, PointAndModelEntities) {
    struct Case {
        Entity entity;
        bool point, model;
    };
    const Case cases[] = {
        {entityWith({{"classname", "worldspawn"}}), false, false},
        {entityWith({{"origin", "0 0 0"}}), false, false},
        {entityWith({{"classname", "isik_lamba"}, {"origin", "1 2 3"}}), true, false},
        {entityWith({{"classname", "misc_item"}, {"origin", "1 2 3"}}), true, false},
        {entityWith({{"classname", "misc_item"}, {"origin", "1 2 3"}, {"file_name", ""}}), true, false},
        {entityWith({{"classname", "misc_item"}, {"origin", "1 2 3"}, {"file_name", "a.stm"}}), true, true},
        {entityWith({{"classname", "misc_item_basit"}, {"origin", "0 0 0"}, {"file_name", "b"}}), true, true},
        {entityWith({{"classname", "misc_item_x"}, {"origin", "0 0 0"}, {"file_name", "b"}}), true, false},
        {entityWith({{"classname", "misc_item"}, {"file_name", "b"}}), false, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(isPointEntity(cases[i].entity), cases[i].point);
        EXPECT_EQ(isModelEntity(cases[i].entity), cases[i].model);
    }
}

TEST(SceneColours, PointEntityLookUsesTheClassBoxMovedByTheOrigin) {
    EntDefs defs;
    // The class gives a colour and a box around its own origin, which pointEntityLook moves to the
    // entity.
    defs.loadFromText("classentity lamba ( \"clr 1 0.5 0\" \"box -4 -4 0 4 4 16\" )\n{\n}\n");
    Entity known = entityWith({{"classname", "lamba"}, {"origin", "10 20 30"}});
    PointEntityLook look = pointEntityLook(known, &defs);
    // Adding the origin (10, 20, 30) to -4 -4 0 gives (6, 16, 30), and to 4 4 16 gives (14, 24,
    // 46).
    EXPECT_EQ(look.boxMin, Vector3(6, 16, 30));
    EXPECT_EQ(look.boxMax, Vector3(14, 24, 46));
    EXPECT_EQ(look.colour, Vector3(1, 0.5f, 0));
    EXPECT_EQ(pointEntityColour(known, look.colour, kSelectObjects), Vector3(1, 0.5f, 0));
    known.selected = 1;
    EXPECT_EQ(pointEntityColour(known, look.colour, kSelectObjects), kSelectedColour);
    // Still selected, but grey comes first outside object mode.
    EXPECT_EQ(pointEntityColour(known, look.colour, kSelectVertices), kGreyedColour);

    const Entity unknown = entityWith({{"classname", "nothing_such"}, {"origin", "-1 0 2"}});
    // A class that is not defined and a null table must give the same fallback. The casts give
    // both list entries one type, which the loop needs.
    for (const EntDefs* d : {static_cast<const EntDefs*>(&defs), static_cast<const EntDefs*>(nullptr)}) {
        look = pointEntityLook(unknown, d);
        // The fallback box reaches 8 units each way, so -1 becomes -9 and 7 in x.
        EXPECT_EQ(look.boxMin, Vector3(-9, -8, -6));
        EXPECT_EQ(look.boxMax, Vector3(7, 8, 10));
        EXPECT_EQ(look.colour, Vector3(0.8f, 0.8f, 0.8f));
        EXPECT_EQ(look.iconTexture, -1);
    }
}

TEST(SceneColours, VectorKeysNeedThreeNumbers) {
    // Nines stand for an untouched vector: a failed parse must leave the old value, not a
    // half-read one such as 1 from "1 x 3".
    Vector3 v{9, 9, 9};
    EXPECT_TRUE(parseVectorKey(entityWith({{"direction", "0 -1 0.5"}}), "direction", v));
    EXPECT_EQ(v, Vector3(0, -1, 0.5f));
    for (const char* bad : {"", "1 2", "a b c", "1 x 3"}) {
        v = {9, 9, 9};
        EXPECT_FALSE(parseVectorKey(entityWith({{"direction", bad}}), "direction", v)) << bad;
        EXPECT_EQ(v, Vector3(9, 9, 9));
    }
    // A missing key fails in the same way as an unreadable one.
    EXPECT_FALSE(parseVectorKey(Entity(), "direction", v));
}

TEST(GridLabel, OneDecimalWhateverTheLocale) {
    EXPECT_EQ(gridLabel(64.0f), "64.0");
    EXPECT_EQ(gridLabel(-512.0f), "-512.0");
    EXPECT_EQ(gridLabel(0.0f), "0.0");
    // 0.125 * 3 is 0.375, which shows that the label is rounded to 0.4 and not cut to 0.3.
    EXPECT_EQ(gridLabel(0.125f * 3), "0.4");
}

}  // namespace

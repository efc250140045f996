/*
 * These tests drive Selection through clicks, rectangles and direct writes to the `selected` flags
 * of a small document, then read back flags, counts, bounds and keys. The flags sit on the
 * document's own objects, while Selection adds the current kind and the counts, so a test that
 * writes flags by hand calls recount() before it reads a count. Clicks and rectangles update the
 * counts themselves. The later tests use the same flags to decide what is deleted and which
 * entities give or receive keys.
 */
#include <gtest/gtest.h>

#include "core/Console.h"
#include "edit/PickGeometry.h"
#include "edit/Selection.h"
#include "test_selection_fixtures.h"

using namespace fixtures;

namespace {

// Clicks start at z 500, above the whole scene, and go straight down, so x and y alone decide what
// is hit.
const Vector3 kDown{0, 0, -1};

// World with two cubes side by side, a brush entity with two cubes, a point entity and a mesh.
struct Scene {
    // doc must stay declared before sel, because members are built in declaration order and sel is
    // constructed from doc. The constructor body then assigns a new document into doc, so sel has
    // to look objects up through doc and not keep pointers to its earlier contents.
    MapDocument doc;
    Selection sel{doc};
    Scene() {
        doc = worldWith({box({0, 0, 0}, {64, 64, 64}), box({128, 0, 0}, {192, 64, 64})});
        // The world is entity 0, so the order of these two appends makes the door entity 1 and the
        // lamp entity 2, which door() and lamp() rely on.
        doc.appendEntity(brushEntity("func_door", {box({0, 128, 0}, {64, 192, 64}), box({128, 128, 0}, {192, 192, 64})}));
        doc.appendEntity(pointEntity("isik_lamba", {300, 32, 32}));
        doc.world().addMesh(quadMesh(0, 300, 64, 364, 0));
    }
    // The index is looked up again on each call. After a deletion the same index can therefore
    // name a different brush.
    Brush& worldBrush(int i) { return doc.world().brushes[i]; }
    Entity& door() { return doc.entities[1]; }
    Entity& lamp() { return doc.entities[2]; }
    Mesh& mesh() { return doc.world().meshes[0]; }
    void clickAt(float x, float y, Modifiers m = {}) { clickSelect(sel, {x, y, 500}, kDown, m); }
};

TEST(Selection, KindCycleAndChangingTheKindClears) {
    EXPECT_EQ(nextSelectionKind(SelectionKind::Objects), SelectionKind::Vertices);
    EXPECT_EQ(nextSelectionKind(SelectionKind::Vertices), SelectionKind::Triangles);
    EXPECT_EQ(nextSelectionKind(SelectionKind::Triangles), SelectionKind::Edges);
    EXPECT_EQ(nextSelectionKind(SelectionKind::Edges), SelectionKind::Objects);
    Scene s;
    s.clickAt(32, 32);
    ASSERT_EQ(s.sel.brushCount, 1);
    s.sel.setKind(SelectionKind::Edges);
    EXPECT_EQ(s.worldBrush(0).selected, 0);
    EXPECT_EQ(s.sel.brushCount, 0);
}

TEST(Selection, ClickRulesWithModifiers) {
    // Brush 1 is selected beforehand and brush 0 is the one clicked, so one row shows both what
    // happens to the target and whether the rest of the selection survives.
    struct Case {
        bool already, shift, ctrl;
        bool otherKept;     // the other selected brush survives
        uint8_t selected;   // flag of the clicked brush afterwards
        int count;
    };
    // Shift adds and wins when Ctrl is held too. Ctrl alone removes and does not toggle: on an
    // unselected brush it leaves the flag at 0 and the count at 1. With neither key the clicked
    // brush replaces the selection.
    const Case cases[] = {
        {true, true, false, true, 1, 2},   {true, true, true, true, 1, 2},   {true, false, true, true, 0, 1},
        {true, false, false, false, 1, 1}, {false, true, false, true, 1, 2}, {false, true, true, true, 1, 2},
        {false, false, true, true, 0, 1},  {false, false, false, false, 1, 1},
    };
    for (const Case& c : cases) {
        Scene s;
        s.worldBrush(1).selected = 1;
        s.worldBrush(0).selected = c.already;
        // The two flags were written directly, so the counts are rebuilt to match before the
        // click.
        s.sel.recount();
        s.clickAt(32, 32, {c.shift, c.ctrl, false});
        SCOPED_TRACE(testing::Message() << "already " << c.already << " shift " << c.shift << " ctrl " << c.ctrl);
        EXPECT_EQ(s.worldBrush(0).selected, c.selected);
        EXPECT_EQ(s.worldBrush(1).selected != 0, c.otherKept);
        EXPECT_EQ(s.sel.brushCount, c.count);
    }
}

TEST(Selection, ClickOnNothingClearsUnlessShiftOrCtrl) {
    for (bool shift : {false, true}) {
        Scene s;
        s.clickAt(32, 32);
        // The point (1000, 1000) lies outside the footprint of everything in the scene, so the ray
        // misses. A plain miss clears, while a miss with Shift keeps the brush from the first
        // click.
        s.clickAt(1000, 1000, {shift, false, false});
        EXPECT_EQ(s.worldBrush(0).selected, shift ? 1 : 0);
        EXPECT_EQ(s.sel.brushCount, shift ? 1 : 0);
    }
}

TEST(Selection, ClickSelectsWhatTheKindSelects) {
    Scene s;
    s.clickAt(300, 32);  // the lamp's box
    EXPECT_EQ(s.lamp().selected, 1);
    EXPECT_EQ(s.sel.entityCount, 1);
    // The mesh covers x 0 to 64 and y 300 to 364, so this point is 40 across and 10 up. That is
    // below the a-c diagonal, which is why the same click in the triangles kind hits triangle 0.
    s.clickAt(40, 310);
    EXPECT_EQ(s.mesh().selected, 1);
    EXPECT_EQ(s.sel.meshCount, 1);
    EXPECT_EQ(s.lamp().selected, 0);

    s.sel.setKind(SelectionKind::Triangles);
    s.clickAt(40, 310);
    // The mesh's own flag went with the change of kind, and a click in the triangles kind marks
    // the triangle without marking its mesh.
    EXPECT_EQ(s.mesh().selected, 0);
    EXPECT_EQ(s.mesh().triangles[0].selected, 1);
    EXPECT_EQ(s.mesh().triangles[1].selected, 0);

    s.sel.setKind(SelectionKind::Vertices);
    s.doc.looseVertices.addVertex({500, 500, 0});
    // This is exactly the mesh corner c. The next click holds Shift, so finding one selected mesh
    // vertex at the end shows both that one corner was taken and that it survived the second
    // click.
    s.clickAt(64, 364);
    s.clickAt(500, 500, {true, false, false});
    EXPECT_EQ(s.doc.looseVertices.vertices[0].selected, 1);
    int selectedVertices = 0;
    for (const MeshVertex& v : s.mesh().vertices) selectedVertices += v.selected;
    EXPECT_EQ(selectedVertices, 1);

    // In the objects kind the loose-vertex list is no object: clicking it selects nothing.
    s.sel.setKind(SelectionKind::Objects);
    // A cube is selected first so that the next click shows itself as a miss: it has to clear the
    // cube as well as leave the loose vertices alone.
    s.clickAt(32, 32);
    s.clickAt(500, 500);
    EXPECT_EQ(s.doc.looseVertices.selected, 0);
    EXPECT_EQ(s.worldBrush(0).selected, 0);
}

TEST(Selection, ClearsRecountAndFacesFromBrushes) {
    Scene s;
    s.worldBrush(0).selected = 1;
    s.door().brushes[1].selected = 1;
    s.lamp().selected = 1;
    s.mesh().selected = 1;
    s.mesh().edges[0].selected = 1;
    s.worldBrush(1).faces[2].selected = 1;
    // The brush count takes in brushes of the world and of other entities, hence 2. The lamp
    // counts through its own flag, and the door does not count as an entity just because one of
    // its brushes is selected.
    s.sel.recount();
    EXPECT_EQ(s.sel.brushCount, 2);
    EXPECT_EQ(s.sel.entityCount, 1);
    EXPECT_EQ(s.sel.meshCount, 1);

    // Only face flags go here. The selected brush has to survive because the next step starts from
    // it.
    s.sel.clearFaces();
    EXPECT_EQ(s.worldBrush(1).faces[2].selected, 0);
    EXPECT_EQ(s.worldBrush(0).selected, 1);

    // This moves the selection from brushes to their faces: the faces of a selected brush are
    // marked, the brush flag is dropped, and flags of other kinds, such as the mesh edge, are
    // cleared.
    s.sel.facesFromBrushes();
    for (const Face& f : s.worldBrush(0).faces) EXPECT_EQ(f.selected, 1);
    for (const Face& f : s.worldBrush(1).faces) EXPECT_EQ(f.selected, 0);
    EXPECT_EQ(s.worldBrush(0).selected, 0);
    EXPECT_EQ(s.mesh().edges[0].selected, 0);
    EXPECT_EQ(s.sel.brushCount, 0);

    s.sel.clearAll();
    for (const Face& f : s.worldBrush(0).faces) EXPECT_EQ(f.selected, 0);
}

TEST(Selection, BoundsPerKind) {
    Scene s;
    Vector3 lo, hi;
    // With nothing selected the result is false and the box is left inside out, low at the upper
    // limit and high at the lower one, so the first point merged into such a box would set both
    // ends.
    EXPECT_FALSE(s.sel.bounds(lo, hi));
    EXPECT_EQ(lo.x, kFloatLimit);
    EXPECT_EQ(hi.x, -kFloatLimit);

    // There is no recount() before bounds(), so the box has to come from the flags and not from
    // the counts. In x the cube gives 128 to 192 and the lamp 292 to 308, together 128 to 308.
    s.worldBrush(1).selected = 1;
    s.lamp().selected = 1;
    ASSERT_TRUE(s.sel.bounds(lo, hi));
    EXPECT_EQ(lo, (Vector3{128, 0, 0}));
    EXPECT_EQ(hi, (Vector3{308, 64, 64}));  // lamp box 292 .. 308

    // Changing the kind drops the cube and the lamp, so only vertices count from here. Mesh vertex
    // 1 is (64, 300, 0), and merged with the loose (-5, 400, 7) it gives -5 to 64, 300 to 400 and
    // 0 to 7.
    s.sel.setKind(SelectionKind::Vertices);
    s.mesh().vertices[1].selected = 1;
    s.doc.looseVertices.addVertex({-5, 400, 7});
    s.doc.looseVertices.vertices[0].selected = 1;
    ASSERT_TRUE(s.sel.bounds(lo, hi));
    EXPECT_EQ(lo, (Vector3{-5, 300, 0}));
    EXPECT_EQ(hi, (Vector3{64, 400, 7}));

    s.sel.setKind(SelectionKind::Edges);
    s.mesh().edges[0].selected = 1;  // a-b
    ASSERT_TRUE(s.sel.bounds(lo, hi));
    EXPECT_EQ(lo, (Vector3{0, 300, 0}));
    EXPECT_EQ(hi, (Vector3{64, 300, 0}));
}

TEST(PolygonAndSegmentTests, AgainstABox) {
    const Vector3 lo{0, 0, 0}, hi{10, 10, 10};
    struct Poly {
        const char* what;
        std::vector<Vector3> points;
        bool touches;
    };
    // In the corner case the triangle's x and y ranges overlap the box, so comparing ranges is not
    // enough. Its near edge lies on x + y = 21 while the box corner (10, 10) reaches only 20, and
    // the plane through that edge separates them. The side tolerance accepts a point 0.05 beyond
    // the box but not one 1 beyond.
    const Poly polys[] = {
        {"inside", {{1, 1, 5}, {9, 1, 5}, {9, 9, 5}}, true},
        {"larger than the box, cutting it", {{-50, -50, 5}, {50, -50, 5}, {50, 50, 5}}, true},
        {"all beyond one side", {{11, 0, 0}, {20, 0, 0}, {20, 5, 0}}, false},
        {"within the side tolerance", {{10.05f, 0, 0}, {20, 0, 0}, {20, 5, 5}}, true},
        {"beside a corner, separated by an edge plane", {{12, 9, 5}, {9, 12, 5}, {30, 30, 5}}, false},
        {"plane above the box, tilted", {{-50, -50, 30}, {50, -50, 30}, {50, 50, 21}}, false},
    };
    for (const Poly& p : polys) {
        Face f;
        f.points = p.points;
        // The normal is worked out from the points and then passed to the test, so the points must
        // be in place first.
        polygonNormal(f);
        EXPECT_EQ(polygonTouchesBox(f.points.data(), f.points.size(), f.normal, lo, hi), p.touches) << p.what;
    }
    struct Seg {
        const char* what;
        Vector3 p, q;
        bool touches;
    };
    // Both diagonal rows have their ends outside the box. The first runs along x + y = 2 and cuts
    // through the corner at the origin. The second runs along x + y = 30, beyond the 20 of the far
    // corner, although its x and y ranges cover the box.
    const Seg segs[] = {
        {"one end inside", {5, 5, 5}, {50, 50, 50}, true},
        {"on the boundary", {10, 5, 5}, {20, 5, 5}, true},
        {"through the box", {-5, 5, 5}, {15, 5, 5}, true},
        {"both ends beyond one side", {-5, 11, 5}, {15, 11, 5}, false},
        {"passing a corner diagonally", {-10, 12, 5}, {12, -10, 5}, true},
        {"missing a corner diagonally", {-10, 40, 5}, {40, -10, 5}, false},
        {"skew line above", {-10, 5, 20}, {20, 15, 11}, false},
    };
    for (const Seg& g : segs) EXPECT_EQ(segmentTouchesBox(g.p, g.q, lo, hi), g.touches) << g.what;
}

TEST(RectangleSelect, DragInTheTopViewSelectsThroughTheWholeDepth) {
    Scene s;
    // Around the first world cube and the first door cube; z is opened.
    rectangleSelect(s.sel, {-10, -10, 5}, {70, 140, 5}, 2, {});
    // Touching is enough: the rectangle ends at y 140 while the first door cube runs from 128 to
    // 192. The second cubes start at x 128, beyond the rectangle's 70.
    EXPECT_EQ(s.worldBrush(0).selected, 1);
    EXPECT_EQ(s.worldBrush(1).selected, 0);
    EXPECT_EQ(s.door().brushes[0].selected, 1);
    EXPECT_EQ(s.door().brushes[1].selected, 0);
    // Only the brush flags are set. The entities that own the brushes stay unselected.
    EXPECT_EQ(s.door().selected, 0);
    EXPECT_EQ(s.doc.world().selected, 0);
    EXPECT_EQ(s.sel.brushCount, 2);

    // A new drag without modifiers replaces; with Shift adds; with Ctrl removes.
    rectangleSelect(s.sel, {285, 20, 0}, {295, 40, 0}, 2, {});  // touches the lamp box only
    EXPECT_EQ(s.lamp().selected, 1);
    EXPECT_EQ(s.worldBrush(0).selected, 0);
    rectangleSelect(s.sel, {100, -10, 0}, {200, 10, 0}, 2, {true, false, false});
    EXPECT_EQ(s.worldBrush(1).selected, 1);
    EXPECT_EQ(s.lamp().selected, 1);
    // Ctrl removes just what the rectangle touches, so the cube added by the previous drag stays,
    // and the counts are right without a call to recount().
    rectangleSelect(s.sel, {285, 20, 0}, {295, 40, 0}, 2, {false, true, false});
    EXPECT_EQ(s.lamp().selected, 0);
    EXPECT_EQ(s.worldBrush(1).selected, 1);
    EXPECT_EQ(s.sel.brushCount, 1);
    EXPECT_EQ(s.sel.entityCount, 0);
}

TEST(RectangleSelect, CornerRulesWholeEntitiesAndCentres) {
    {
        Scene s;  // a click without drag opens the caller's axis
        // All three coordinates are equal here, so the corners alone cannot tell which view the
        // drag came from and the axis argument decides. The point (20, 150) falls inside the first
        // door cube.
        rectangleSelect(s.sel, {20, 150, 7}, {20, 150, 7}, 2, {});
        EXPECT_EQ(s.door().brushes[0].selected, 1);
    }
    {
        Scene s;  // two equal axes: only the clear happens
        s.worldBrush(0).selected = 1;
        // The line from x -10 to 70 at y 20 and z 20 would run right through the cube, so the
        // cleared flag shows that nothing was picked, not that the drag missed.
        rectangleSelect(s.sel, {-10, 20, 20}, {70, 20, 20}, 2, {});
        EXPECT_EQ(s.worldBrush(0).selected, 0);
    }
    {
        Scene s;  // a box with depth is used as it is
        // The cube ends at z 64, below this box. If the z axis were opened here as well, the cube
        // would be selected.
        rectangleSelect(s.sel, {-10, -10, 100}, {70, 70, 200}, 2, {});
        EXPECT_EQ(s.worldBrush(0).selected, 0);
    }
    {
        Scene s;  // "B": touching one brush takes every brush of its entity
        rectangleSelect(s.sel, {10, 140, 0}, {20, 150, 0}, 2, {false, false, true});
        EXPECT_EQ(s.door().brushes[0].selected, 1);
        EXPECT_EQ(s.door().brushes[1].selected, 1);
        EXPECT_EQ(s.door().selected, 0);
    }
    {
        Scene s;  // grabfromcenter: the centre must lie inside the box grown by the grid
        s.sel.settings.grabFromCenter = true;
        s.sel.settings.gridSpacing = 8;
        rectangleSelect(s.sel, {-10, -10, 0}, {30, 30, 0}, 2, {});
        EXPECT_EQ(s.worldBrush(0).selected, 1);  // centre 32 is below 30 + 8
        // This rectangle still overlaps the cube, so it would select it under the touching rule.
        // Only the centre rule turns it down.
        rectangleSelect(s.sel, {-10, -10, 0}, {20, 20, 0}, 2, {});
        EXPECT_EQ(s.worldBrush(0).selected, 0);  // 32 is beyond 20 + 8
    }
}

TEST(RectangleSelect, SubObjectKinds) {
    Scene s;
    s.doc.looseVertices.addVertex({10, 310, 0});
    s.doc.looseVertices.addVertex({64, 310, 0});  // on the rectangle's edge: not strictly inside
    // The control points lie at x 400, 432 and 464 and at y 0, 32 and 64. The rectangle x 420 to
    // 440, y -10 to 40 used below therefore holds exactly two of them.
    s.doc.world().addPatch(flatPatch(400, 0, 464, 64, 0));
    s.sel.setKind(SelectionKind::Vertices);
    rectangleSelect(s.sel, {-1, 299, 0}, {64, 365, 0}, 2, {});
    EXPECT_EQ(s.doc.looseVertices.vertices[0].selected, 1);
    EXPECT_EQ(s.doc.looseVertices.vertices[1].selected, 0);
    int meshSelected = 0;
    for (const MeshVertex& v : s.mesh().vertices) meshSelected += v.selected;
    EXPECT_EQ(meshSelected, 2);  // x = 0 corners; x = 64 lies on the edge
    rectangleSelect(s.sel, {420, -10, 0}, {440, 40, 0}, 2, {});
    int controls = 0;
    for (const PatchPoint& c : s.doc.world().patches[0].points) controls += c.selected;
    EXPECT_EQ(controls, 2);  // the middle column, rows 0 and 1

    s.sel.setKind(SelectionKind::Triangles);
    rectangleSelect(s.sel, {50, 302, 0}, {60, 310, 0}, 2, {});  // below the diagonal: triangle 0 only
    EXPECT_EQ(s.mesh().triangles[0].selected, 1);
    EXPECT_EQ(s.mesh().triangles[1].selected, 0);

    s.sel.setKind(SelectionKind::Edges);
    // Between x 20 and 30 the diagonal lies at y 320 to 330, above the rectangle's top at 305, so
    // the bottom edge at y 300 is the only one reached.
    rectangleSelect(s.sel, {20, 290, 0}, {30, 305, 0}, 2, {});  // crosses the bottom edge only
    int edges = 0;
    for (const MeshEdge& e : s.mesh().edges) edges += e.selected;
    EXPECT_EQ(edges, 1);
}

TEST(DeleteSelected, ObjectsTrianglesAndTextures) {
    // Declared before the scene so that it is destroyed after it, and the resolver is still there
    // while the document goes away.
    CountingResolver textures;
    Scene s;
    loadAll(s.doc);
    Mesh second = quadMesh(0, 500, 64, 564, 0, "second");
    s.doc.world().addMesh(second);
    const int before = textures.live();

    s.worldBrush(0).selected = 1;
    // Triangles are marked while the kind is still Objects, so the deletion has to follow the
    // flags on the triangles and not the current kind.
    s.mesh().triangles[0].selected = 1;             // part of the first mesh
    s.doc.world().meshes[1].triangles[0].selected = 1;
    s.doc.world().meshes[1].triangles[1].selected = 1;  // all of the second
    s.lamp().selected = 1;
    s.sel.recount();
    s.sel.deleteSelected();

    ASSERT_EQ(s.doc.world().brushes.size(), 1u);
    // The former second cube has moved down to index 0, which its lower x of 128 shows.
    EXPECT_EQ(s.worldBrush(0).bounds.min.x, 128.0f);
    ASSERT_EQ(s.doc.world().meshes.size(), 1u);
    EXPECT_EQ(s.mesh().name, "mesh");
    EXPECT_EQ(s.mesh().triangles.size(), 1u);
    // Triangle 0 was a-b-c. The one that remains, a-c-d, does not use b, so the vertex goes too
    // and three edges are left.
    EXPECT_EQ(s.mesh().vertices.size(), 3u);  // the unused corner went with its triangle
    EXPECT_EQ(s.mesh().edges.size(), 3u);
    ASSERT_EQ(s.doc.entityCount(), 2u);  // the lamp is gone
    EXPECT_EQ(s.door().className(), "func_door");
    // The six are the faces of the deleted cube. The second mesh was added after loadAll() and
    // accounts for no release.
    EXPECT_EQ(textures.live(), before - 6);
    EXPECT_EQ(textures.badReleases, 0);
    EXPECT_EQ(s.sel.brushCount + s.sel.entityCount, 0);
}

TEST(DeleteSelected, NothingSelectedOrTheWorldSelected) {
    Scene s;
    const std::string text = s.doc.saveToText();
    s.sel.deleteSelected();
    EXPECT_EQ(s.doc.saveToText(), text);
    // A selected world entity loses only its selected objects, never its keys.
    s.doc.world().selected = 1;
    s.sel.deleteSelected();
    EXPECT_EQ(s.doc.world().className(), "worldspawn");
    EXPECT_EQ(s.doc.world().brushes.size(), 2u);
}

TEST(EntityKeys, GatherApplyAndClassName) {
    Scene s;
    EXPECT_EQ(s.sel.className(), "<yok>");
    s.worldBrush(0).selected = 1;
    EXPECT_EQ(s.sel.className(), "<yok>");  // the world does not count
    // A selected brush stands for the entity that owns it, although that entity's own flag is 0.
    s.door().brushes[1].selected = 1;
    EXPECT_EQ(s.sel.className(), "func_door");
    s.door().setKey("speed", "100");

    Entity gathered;
    gathered.setKey("stale", "1");
    // Set to the opposite of the expected result, so that the check below proves gatherKeys()
    // wrote it. The stale key serves the same purpose: the target has to be emptied before it is
    // filled.
    bool point = true;
    EXPECT_EQ(s.sel.gatherKeys(gathered, point), 1);
    EXPECT_FALSE(point);
    EXPECT_FALSE(gathered.getKey("stale"));
    EXPECT_EQ(*gathered.findKey("speed"), "100");

    s.lamp().selected = 1;
    s.lamp().setKey("_light", "300");
    EXPECT_EQ(s.sel.className(), "<birden fazla>");
    EXPECT_EQ(s.sel.gatherKeys(gathered, point), 2);
    EXPECT_TRUE(point);  // the lamp came last
    EXPECT_FALSE(gathered.getKey("origin"));
    EXPECT_EQ(*gathered.findKey("_light"), "300");

    Entity source;
    source.setKey("classname", "isik_spot");
    source.setKey("origin", "1 2 3");
    source.setKey("_light", "500");
    // This reaches entities through their own flag only, so the lamp changes and the door,
    // selected just through a brush, does not. The lamp keeps its own origin instead of taking 1 2
    // 3.
    s.sel.applyKeys(source);
    EXPECT_EQ(s.lamp().className(), "isik_spot");
    Vector3 o;
    ASSERT_TRUE(s.lamp().getOrigin(o));
    EXPECT_EQ(o, (Vector3{300, 32, 32}));
    EXPECT_EQ(s.door().className(), "func_door");  // not selected itself

    // Here the selected brush is enough to reach the door. The key set is replaced and not merged,
    // so speed, which the source lacks, disappears.
    s.sel.applyKeysToOwner(source);
    EXPECT_EQ(s.door().className(), "isik_spot");
    EXPECT_FALSE(s.door().getKey("speed"));
}

TEST(EntityKeys, ApplyingToAnEntityWithoutOriginGivesItNone) {
    Scene s;
    s.door().selected = 1;
    Entity source;
    source.setKey("classname", "func_wall");
    source.setKey("origin", "0 0 0");
    s.sel.applyKeys(source);
    EXPECT_EQ(s.door().className(), "func_wall");
    EXPECT_FALSE(s.door().getKey("origin"));
}

TEST(Selection, AnnouncesItsEnd) {
    std::string out;
    setConsoleSink([&](const std::string& text) { out += text; });
    {
        // The inner block ends the selection's life while the sink is still installed, so the text
        // printed on destruction is captured.
        MapDocument doc;
        Selection sel(doc);
    }
    // The sink holds a reference to the local string, so it has to be removed before the test
    // returns.
    setConsoleSink({});
    EXPECT_EQ(out, "Close selection...\ndone\n");
}

}  // namespace

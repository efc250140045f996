// The patch operations on the selection of a document: which patches they visit, what they append,
// their messages, and what a saved file holds afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Console.h"
#include "edit/PatchEdit.h"
#include "edit/Transforms.h"
#include "patch/PatchCaps.h"
#include "patch/PatchGridEdit.h"
#include "patch/PatchPrimitives.h"
#include "tests/edit/brushtools_fixtures.h"
#include "tests/patch/patch_fixtures.h"

namespace {

using patchfix::allFinite;

// A world and a door entity; the world holds a planar patch and an arch, the door a bevel.
struct PatchEditTest : ::testing::Test {
    // The members are destroyed in reverse order, so the document and the selection built on it go
    // before the resolver that handed out their texture slots. Keep this order when adding
    // members; selection also needs document to exist first.
    fixtures::CountingResolver textures;
    MapDocument document;
    Selection selection{document};
    // Gathers what the sink receives during a test, so a test can compare the exact text or show
    // that nothing was written.
    std::string console;

    // The tests address patches by the positions set up here: patch(0, 0) is the planar one,
    // patch(0, 1) the arch and patch(1, 0) the bevel. Changing the order of the add calls changes
    // what those tests mean.
    PatchEditTest() {
        Entity world;
        world.setKey("classname", "worldspawn");
        Entity door;
        door.setKey("classname", "func_door");
        // The entities go in before any patch is added, because add indexes document.entities.
        document.entities = {world, door};
        selection.settings.patchTessN = selection.settings.patchTessM = 3;
        add(0, PatchPrimitive::Planar, {0, 0, 0}, {64, 64, 0});
        add(0, PatchPrimitive::Arch, {0, 100, 0}, {64, 164, 32});
        add(1, PatchPrimitive::Bevel, {200, 0, 0}, {264, 64, 64});
        // The sink captures this, so it must not outlive the fixture; the destructor replaces it
        // with an empty one.
        setConsoleSink([this](const std::string& text) { console += text; });
    }
    ~PatchEditTest() override { setConsoleSink({}); }

    Patch& add(size_t entity, PatchPrimitive shape, const Vector3& a, const Vector3& b) {
        Patch p = buildPatchPrimitive(shape, a, b);
        // The expected coordinates divide by the size written after the @: 64 by 64 here, 128 by
        // 32 for the cylinder made further down.
        p.texturePath = p.textureName = "egri/metal@64x64";
        p.textureSlot = textures.load(p.texturePath);
        // The same 3 by 3 density as in the settings above, so every patch starts with a mesh and
        // bounds.
        p.tessellate(3, 3);
        return document.entities[entity].addPatch(p);
    }
    Patch& patch(size_t entity, size_t index) { return document.entities[entity].patches[index]; }
    // Path and name differ by the "desen/" prefix, so a test that checks both notices if one is
    // stored in place of the other.
    TextureInfo texture(const std::string& path) const {
        TextureInfo t;
        t.texturePath = path;
        t.textureName = "desen/" + path;
        return t;
    }
};

// With nothing selected each operation must return zero and an empty message. The saved text is
// compared as well, since a return value alone would not show a patch that had been altered.
TEST_F(PatchEditTest, NothingSelectedChangesNothing) {
    const std::string before = document.saveToText();
    const size_t patches = document.world().patches.size() + document.entities[1].patches.size();
    int visited = 0;
    // The callback would really add rows if it were called, so a wrongly visited patch would show
    // in the counter, in the result and in the saved text.
    EXPECT_EQ(editSelectedPatches(selection, [&](Patch& p) { ++visited; return addPatchRows(p, false); }), 0);
    EXPECT_EQ(visited, 0);
    for (int edge = 0; edge < kPatchEdges; ++edge) EXPECT_EQ(capSelectedPatches(selection, edge).changed, 0);
    for (CapProjection c : {CapProjection::X, CapProjection::Y, CapProjection::Z, CapProjection::Automatic}) {
        const PatchEditReport report = capTextureSelection(selection, c);
        EXPECT_EQ(report.changed, 0);
        EXPECT_EQ(report.message, "");
    }
    EXPECT_EQ(naturalTextureSelection(selection), 0);
    EXPECT_EQ(document.saveToText(), before);
    EXPECT_EQ(document.world().patches.size() + document.entities[1].patches.size(), patches);
    EXPECT_EQ(console, "");
}

// The door's patch is marked before the world's, yet the callback must see the world's first: the
// order comes from the document, not from the order of selecting.
TEST_F(PatchEditTest, SelectedPatchesInDocumentOrderTessellatedWithTheEditorsDensities) {
    patch(1, 0).selected = 1;
    patch(0, 0).selected = 1;
    // The densities differ so that an exchange would show: a 5 by 3 grid gives 5 x 6 = 30 vertices
    // this way, but 11 x 3 = 33 with the two swapped.
    selection.settings.patchTessN = 2;
    selection.settings.patchTessM = 5;
    std::vector<const Patch*> order;
    const int changed = editSelectedPatches(selection, [&](Patch& p) {
        order.push_back(&p);
        return addPatchRows(p, false);
    });
    EXPECT_EQ(changed, 2);
    // Comparing addresses shows that the callback receives the patches stored in the document, not
    // copies of them.
    EXPECT_EQ(order, (std::vector<const Patch*>{&patch(0, 0), &patch(1, 0)}));
    for (const Patch* p : order) {
        EXPECT_EQ(p->rows, 5);
        // Two pieces down at 2 steps, one across at 5: (2 * 2 + 1) x (5 + 1) mesh vertices.
        EXPECT_EQ(p->mesh.vertices.size(), 30u);
        EXPECT_EQ(p->bounds.min, p->mesh.bounds.min);
    }
    EXPECT_EQ(patch(0, 1).rows, 3);  // the arch was not selected
    // An edit that changes nothing leaves the mesh as it was.
    const size_t vertices = patch(0, 0).mesh.vertices.size();
    // Raising the density makes an unwanted tessellation visible: at 6 by 6 the grid of 5 by 3
    // would have 13 x 7 = 91 vertices instead of 30.
    selection.settings.patchTessN = selection.settings.patchTessM = 6;
    EXPECT_EQ(editSelectedPatches(selection, [](Patch&) { return false; }), 0);
    EXPECT_EQ(patch(0, 0).mesh.vertices.size(), vertices);
}

// A selected door must not attract the new patch, which goes to the world's list whatever is
// selected. The shape name is accepted in capitals.
TEST_F(PatchEditTest, PrimitivesJoinTheWorldTexturedNaturallyAndUnselected) {
    document.entities[1].selected = 1;
    const int liveBefore = textures.live();
    ASSERT_TRUE(createPatchPrimitive(selection, "CYLINDER", {0, 0, 0}, {128, 64, 32}, texture("boru@128x32")));
    // The reference is taken after the call that appends, so it does not depend on whether adding
    // moves the patches already stored.
    const Patch& p = document.world().patches.back();
    EXPECT_EQ(document.world().patches.size(), 3u);
    EXPECT_EQ(p.columns, 9);
    EXPECT_EQ(p.selected, 0);
    EXPECT_EQ(p.texturePath, "boru@128x32");
    EXPECT_EQ(p.textureName, "desen/boru@128x32");
    // The new patch accounts for exactly one more live texture reference.
    EXPECT_EQ(textures.live(), liveBefore + 1);
    EXPECT_GE(p.textureSlot, 0);
    EXPECT_NE(p.colour, Vector3());
    // Natural texturing with the texture's own size: the last column reaches Lu / 128, the last row 32 / 32.
    float lu = 0, lv = 0;
    p.edgeLengths(lu, lv);
    EXPECT_FLOAT_EQ(p.at(2, 8).s, lu / 128.0f);
    EXPECT_FLOAT_EQ(p.at(2, 8).t, 1.0f);
    // Nine columns are four pieces across, at 3 steps 13 vertices per line; three rows give 4
    // lines. That makes 52, less the 4 duplicates at the seam, so 48.
    EXPECT_EQ(p.mesh.vertices.size(), 4u * (4 * 3 + 1) - 4u);  // the ring's seam welds shut
    // An unknown shape name returns false and must leave the world's patch count at three.
    EXPECT_FALSE(createPatchPrimitive(selection, "torus", {0, 0, 0}, {8, 8, 8}, texture("x")));
    EXPECT_EQ(document.world().patches.size(), 3u);
}

// The cap of a patch goes to the entity that owns the patch, here the door, so the world's count
// has to stay at two.
TEST_F(PatchEditTest, CapsJoinTheirPatchesEntityWithItsTextureAndCapTexturing) {
    patch(1, 0).selected = 1;  // the door's bevel
    const PatchEditReport report = capSelectedPatches(selection, 0);
    EXPECT_EQ(report.changed, 1);
    EXPECT_EQ(report.message, "");
    ASSERT_EQ(document.entities[1].patches.size(), 2u);
    ASSERT_EQ(document.world().patches.size(), 2u);
    // Both references are taken after capping, which appends to the same list. Later calls append
    // again, so neither is used after them.
    const Patch& bevel = patch(1, 0);
    const Patch& cap = patch(1, 1);
    EXPECT_EQ(cap.selected, 0);
    EXPECT_EQ(cap.textureName, bevel.textureName);
    EXPECT_GE(cap.textureSlot, 0);
    EXPECT_FALSE(cap.mesh.triangles.empty());
    // The bottom edge lies flat at z = 0: automatic cap texturing projects it along z.
    for (const PatchPoint& pt : cap.points) {
        EXPECT_FLOAT_EQ(std::fabs(pt.s * 64), std::fabs(pt.x)) << pt.x;
        EXPECT_FLOAT_EQ(std::fabs(pt.t * 64), std::fabs(pt.y)) << pt.y;
    }
    // Capping again caps the bevel only (the new cap is not selected).
    EXPECT_EQ(capSelectedPatches(selection, 1).changed, 1);
    EXPECT_EQ(document.entities[1].patches.size(), 3u);
    // An edge that does not exist gives the message and no cap.
    const PatchEditReport bad = capSelectedPatches(selection, 7);
    EXPECT_EQ(bad.changed, 0);
    EXPECT_EQ(bad.message, "Beklenmeyen hata!");
    EXPECT_EQ(document.entities[1].patches.size(), 3u);
}

// One patch shrinks to a point and another to a line, and neither has a plane to project along.
// They must not stop the bevel, which comes after them in document order.
TEST_F(PatchEditTest, CapTexturingOfDegeneratePatchesReportsAndTexturesTheRest) {
    Patch& point = patch(0, 0);
    for (PatchPoint& pt : point.points) pt.setPosition({5, 5, 5});
    Patch& line = patch(0, 1);
    // Each control point sits 8 units further along y, so the points spread widely but stay on one
    // line.
    for (size_t i = 0; i < line.points.size(); ++i) line.points[i].setPosition({0, 8.0f * i, 0});
    for (Patch* p : {&patch(0, 0), &patch(0, 1), &patch(1, 0)}) p->selected = 1;
    const PatchEditReport report = capTextureSelection(selection, CapProjection::Automatic);
    EXPECT_EQ(report.changed, 1);  // the bevel
    EXPECT_EQ(report.message, "Hatali patch!\r\nCap yapilamadi!");
    EXPECT_EQ(console, "Degenerate patch! Can't cap!\n ");
    // Made patches start with s at zero, so a value other than zero shows that the bevel really
    // was textured.
    EXPECT_NE(patch(1, 0).at(2, 2).s, 0.0f);
}

// Runs capping, every cap projection, natural texturing and fitting over patches without area,
// then looks for non-finite numbers in the text, the points and the meshes.
TEST_F(PatchEditTest, DegeneratePatchesSaveWithoutNonFiniteNumbers) {
    for (Patch* p : {&patch(0, 0), &patch(0, 1), &patch(1, 0)}) {
        for (size_t i = 0; i < p->points.size(); ++i)  // equal points, then a line
            p->points[i].setPosition(p == &patch(0, 1) ? Vector3{4.0f * i, 4.0f * i, 0} : Vector3{1, 2, 3});
        p->selected = 1;
    }
    // New caps join unselected, so each pass caps the same three patches: 3 patches by 4 edges
    // make the 12 caps counted below.
    for (int edge = 0; edge < kPatchEdges; ++edge) capSelectedPatches(selection, edge);
    for (CapProjection c : {CapProjection::X, CapProjection::Y, CapProjection::Z, CapProjection::Automatic})
        capTextureSelection(selection, c);
    naturalTextureSelection(selection);
    editSelectedPatches(selection, [](Patch& p) { return fitPatchTexture(p, true, true); });
    const std::string saved = document.saveToText();
    // The search covers the whole text, names included, so a texture or key name holding one of
    // these letter groups would fail the test without any bad number.
    for (const char* bad : {"nan", "inf", "NAN", "INF"}) EXPECT_EQ(saved.find(bad), std::string::npos) << bad;
    size_t patchBlocks = 0;
    // Counts one header for each saved patch; searching on from at + 1 keeps the loop from finding
    // the same one again.
    for (size_t at = saved.find("patchDef2"); at != std::string::npos; at = saved.find("patchDef2", at + 1)) ++patchBlocks;
    EXPECT_EQ(patchBlocks, 3u + 12u);  // every cap was made
    for (const Entity& e : document.entities)
        for (const Patch& p : e.patches) {
            EXPECT_TRUE(allFinite(p));
            for (const MeshTriangle& t : p.mesh.triangles)
                for (const TexPair& st : t.st) EXPECT_TRUE(std::isfinite(st.s) && std::isfinite(st.t));
        }
}

// Saving, loading and saving again must give identical text. The point by point comparison then
// checks that the loaded values also agree with those in memory.
TEST_F(PatchEditTest, CreatedPatchesSaveAsPatchBlocksAndReadBackTheSame) {
    for (const char* name : {"planar", "arch", "bevel", "cylinder"})
        ASSERT_TRUE(createPatchPrimitive(selection, name, {-40, 10, 0}, {88, 74, 48}, texture("kemer@64x64")));
    // The cylinder was made last, so it is at the back. Selecting it alone means that only it is
    // capped and then widened from 9 to 11 columns; the cap stays as made.
    document.world().patches.back().selected = 1;
    capSelectedPatches(selection, 0);
    editSelectedPatches(selection, [](Patch& p) { return addPatchColumns(p, true); });
    const std::string saved = document.saveToText();
    MapDocument read;
    ASSERT_TRUE(read.loadFromText(saved));
    EXPECT_EQ(read.saveToText(), saved);
    ASSERT_EQ(read.entities.size(), document.entities.size());
    for (size_t e = 0; e < read.entities.size(); ++e) {
        ASSERT_EQ(read.entities[e].patches.size(), document.entities[e].patches.size());
        for (size_t i = 0; i < read.entities[e].patches.size(); ++i) {
            // The row and column counts are asserted before the points are compared, because the
            // loop indexes b with a's point count.
            const Patch &a = document.entities[e].patches[i], &b = read.entities[e].patches[i];
            ASSERT_EQ(b.rows, a.rows);
            ASSERT_EQ(b.columns, a.columns);
            EXPECT_EQ(b.textureName, a.textureName);
            // From 16 upwards neighbouring floats lie more than 1e-6 apart, so for such
            // coordinates the tolerance demands an exact match; it gives room to small values
            // alone.
            for (size_t k = 0; k < a.points.size(); ++k)
                for (auto [x, y] : {std::pair{a.points[k].x, b.points[k].x}, std::pair{a.points[k].y, b.points[k].y},
                                    std::pair{a.points[k].z, b.points[k].z}, std::pair{a.points[k].s, b.points[k].s},
                                    std::pair{a.points[k].t, b.points[k].t}})
                    EXPECT_NEAR(y, x, 1e-6f) << "entity " << e << " patch " << i << " point " << k;
        }
    }
}

// Uses one cylinder in both selection kinds: first two marked control points move and the other 25
// stay, then the whole patch moves.
TEST_F(PatchEditTest, VertexTransformsMoveOnlyTheSelectedControlPointsOfAMadePatch) {
    ASSERT_TRUE(createPatchPrimitive(selection, "cylinder", {0, 0, 0}, {64, 64, 64}, texture("boru")));
    Patch& cylinder = document.world().patches.back();
    // A copy, since the cylinder itself changes and every later expectation is measured from these
    // positions.
    const Patch before = cylinder;
    selection.setKind(SelectionKind::Vertices);
    cylinder.at(2, 4).selected = 1;
    cylinder.at(2, 5).selected = 1;
    moveSelection(selection, {0, 0, 16});
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 9; ++k) {
            const bool moved = r == 2 && (k == 4 || k == 5);
            EXPECT_EQ(cylinder.at(r, k).position(), before.at(r, k).position() + Vector3(0, 0, moved ? 16.0f : 0.0f))
                << r << "," << k;
        }
    // Point (2, 4) has an even row and column, so the surface passes through it and the box must
    // reach 64 + 16 = 80. An old mesh would still give 64.
    EXPECT_EQ(cylinder.bounds.max.z, 80.0f);  // tessellated again
    // Both points are at z = 80 and differ only in y, 32 and 64. The swap therefore shows that 'Z'
    // leaves z alone and reflects y about 48.
    mirrorSelection(selection, 'Z');  // about the two points' centre: they swap places
    EXPECT_EQ(cylinder.at(2, 4).position(), before.at(2, 5).position() + Vector3(0, 0, 16));
    EXPECT_EQ(cylinder.at(0, 4).position(), before.at(0, 4).position());
    // In the objects kind the whole patch moves.
    selection.setKind(SelectionKind::Objects);
    cylinder.selected = 1;
    // The flag was written directly on the patch, so the selection is recounted before the move
    // relies on it.
    selection.recount();
    moveSelection(selection, {8, 0, 0});
    // The earlier steps touched row 2 alone, so point (0, 0) still had its first position and
    // shows the 8 units of this move.
    EXPECT_EQ(cylinder.at(0, 0).x, before.at(0, 0).x + 8.0f);
}

}  // namespace

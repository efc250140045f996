/*
 * These tests follow texture placement from one face up to the editor's texture mode. The first
 * group checks how projectTexture() turns projection normal, rotation, scale and offset into
 * coordinates, and how orient, flip and fit change those inputs. The second applies such edits to
 * a selection, where the scope decides which faces take part. The last feeds hand-made picks to
 * textureModeClick(), whose operation decides whether data flows from the surface into the
 * settings or back. A counting resolver runs alongside to check that each replaced texture slot is
 * released.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "brushtools_fixtures.h"
#include "edit/TextureAlign.h"

using namespace fixtures;

namespace {

// Takes any number of points, including none, and the fit tests use it for triangles and
// degenerate faces too. The normal is computed last because it depends on the points and their
// winding.
Face quad(const std::vector<Vector3>& points) {
    Face f;
    for (const Vector3& p : points) f.addPoint(p);
    polygonNormal(f);
    return f;
}

void expectNear(const Vector3& a, const Vector3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

TEST(TextureProjection, AxesAndCoordinatesFollowNormalRotationScaleAndOffset) {
    struct Case {
        const char* name;
        Vector3 projection;
        float rotation, uScale, uOffset;
        Vector3 u, v;
        float s, t;  // of the point (32, 32, 0) on a 64 x 64 texture
    };
    // On the 64 x 64 texture, s is (p·u / scale + offset) / 64 and t is the negated counterpart
    // along v. For (32, 32, 0) the last row gives 32 / 2 + 16 = 32 texels, so s is 0.5 again. In
    // the rotated row p·v is -32, and the negation makes t +0.5.
    const Case cases[] = {
        {"plain", {0, 0, 1}, 0, 1, 0, {1, 0, 0}, {0, 1, 0}, 0.5f, -0.5f},
        {"unset projection takes the face normal", {0, 0, 0}, 0, 1, 0, {1, 0, 0}, {0, 1, 0}, 0.5f, -0.5f},
        {"rotation 90 turns u into b and v into -a", {0, 0, 1}, 90, 1, 0, {0, 1, 0}, {-1, 0, 0}, 0.5f, 0.5f},
        {"scale is world units per texel, offset texels", {0, 0, 1}, 0, 2, 16, {1, 0, 0}, {0, 1, 0}, 0.5f, -0.5f},
    };
    for (const Case& c : cases) {
        Face f = quad({{0, 0, 0}, {64, 0, 0}, {64, 64, 0}, {0, 64, 0}});
        // Added after the normal was computed, so it serves purely as a sample point in the middle
        // of the quad. Its coordinates are at index 4.
        f.addPoint({32, 32, 0});
        f.texture.projectionNormal = c.projection;
        f.texture.rotation = c.rotation;
        f.texture.uScale = c.uScale;
        f.texture.uOffset = c.uOffset;
        f.projectTexture();
        expectNear(f.uAxis, c.u, c.name);
        expectNear(f.vAxis, c.v, c.name);
        // u, v and the projection normal form a right-handed set. For the unset row this also
        // shows that projectTexture() stores the face normal it fell back on, since a normal left
        // at zero would not match the cross product.
        expectNear(cross(f.uAxis, f.vAxis), f.texture.projectionNormal, c.name);
        EXPECT_NEAR(f.texCoords[4].s, c.s, 1e-5f) << c.name;
        EXPECT_NEAR(f.texCoords[4].t, c.t, 1e-5f) << c.name;
    }
}

TEST(TextureProjection, SizeComesFromTheLoadedSlot) {
    CountingResolver resolver;
    Face f = quad({{0, 0, 0}, {64, 0, 0}, {64, 64, 0}, {0, 64, 0}});
    // The counting resolver takes the size from the part after the @. Point 2 is (64, 64, 0), so s
    // is 64 / 128 = 0.5 and t is -64 / 32 = -2.
    f.textureSlot = resolver.load("tex/big@128x32");
    f.projectTexture();
    EXPECT_FLOAT_EQ(f.texCoords[2].s, 0.5f);
    EXPECT_FLOAT_EQ(f.texCoords[2].t, -2.0f);
    f.textureSlot = -1;  // not loaded: 64 x 64
    f.projectTexture();
    EXPECT_FLOAT_EQ(f.texCoords[2].s, 1.0f);
}

TEST(FaceOrient, ModesSetTheProjectionNormal) {
    struct Case {
        int mode;
        Vector3 normal, view, expected;
    };
    // No other row expects this vector, so finding it afterwards proves that an unknown mode left
    // the normal alone.
    const Vector3 keep{0.25f, 0.5f, 0.75f};
    // Mode 0 takes the face normal, mode 1 the axis with the largest component, made positive, and
    // mode 2 the reversed view direction. For example, (-0.8, 0, 0.6) in mode 1 gives (1, 0, 0),
    // because 0.8 is the larger size and the sign is dropped.
    const Case cases[] = {
        {0, {0.6f, 0, 0.8f}, {}, {0.6f, 0, 0.8f}},
        {1, {0.6f, 0, 0.8f}, {}, {0, 0, 1}},
        {1, {-0.8f, 0, 0.6f}, {}, {1, 0, 0}},
        {1, {0, -0.8f, 0.6f}, {}, {0, 1, 0}},
        {1, {0, 0, -1}, {}, {0, 0, 1}},
        {2, {0, 0, 1}, {0.6f, -0.8f, 0}, {-0.6f, 0.8f, 0}},
        {3, {0, 0, 1}, {1, 0, 0}, keep},
    };
    for (const Case& c : cases) {
        Face f;
        f.normal = c.normal;
        f.texture.projectionNormal = keep;
        f.orient(c.mode, c.view);
        expectNear(f.texture.projectionNormal, c.expected, "orient");
    }
}

TEST(FaceFlip, NegatesOneCoordinateAndTwiceRestores) {
    Face f = quad({{0, 0, 0}, {64, 0, 0}, {64, 0, 64}, {0, 0, 64}});
    // Nonzero offsets matter here: s is the sum of a scaled part and an offset, so flipping the
    // scale alone would not negate it.
    f.texture.uOffset = 5;
    f.texture.vOffset = -7;
    f.texture.uScale = 0.5f;
    f.texture.rotation = 30;
    f.projectTexture();
    const std::vector<TexPair> original = f.texCoords;
    f.flipU();
    for (size_t i = 0; i < original.size(); ++i) {
        EXPECT_NEAR(f.texCoords[i].s, -original[i].s, 1e-5f);
        EXPECT_FLOAT_EQ(f.texCoords[i].t, original[i].t);
    }
    f.flipU();
    // Compared exactly and not within a tolerance, so two flips may not leave even a rounding
    // difference behind.
    EXPECT_EQ(f.texCoords, original);
    f.flipV();
    for (size_t i = 0; i < original.size(); ++i) EXPECT_NEAR(f.texCoords[i].t, -original[i].t, 1e-5f);
    f.flipV();
    EXPECT_EQ(f.texCoords, original);
}

// The texture spans the face once: s and t run from 0 to 1, s along the more horizontal direction.
TEST(FaceFit, StretchesTheTextureOnceAcrossTheFace) {
    struct Case {
        const char* name;
        std::vector<Vector3> points;
        const char* texture;
        bool wall;
    };
    // The first two rows are the same rectangle listed from a different edge, so the fit may not
    // depend on which edge comes first. The rows with a size in the name check that the texture's
    // own proportions do not matter either.
    const Case cases[] = {
        {"128 x 64 wall, first edge horizontal", {{0, 0, 0}, {128, 0, 0}, {128, 0, 64}, {0, 0, 64}}, "", true},
        {"128 x 64 wall, first edge vertical", {{0, 0, 0}, {0, 0, 64}, {128, 0, 64}, {128, 0, 0}}, "", true},
        {"wall facing x", {{0, 0, 0}, {0, 128, 0}, {0, 128, 64}, {0, 0, 64}}, "tex/a@128x32", true},
        {"diagonal wall", {{0, 0, 0}, {64, 64, 0}, {64, 64, 32}, {0, 0, 32}}, "tex/b@32x256", true},
        {"floor", {{0, 0, 0}, {0, 64, 0}, {96, 64, 0}, {96, 0, 0}}, "", false},
        {"triangle", {{0, 0, 0}, {50, 10, 5}, {20, 40, 30}}, "", false},
    };
    for (const Case& c : cases) {
        CountingResolver resolver;
        Face f = quad(c.points);
        f.textureSlot = resolver.load(c.texture);
        // Leftovers from earlier editing: the fit has to override offset, scale and rotation, not
        // build on them.
        f.texture.uOffset = 13;
        f.texture.vScale = 3;
        f.texture.rotation = 45;
        f.fitTexture();
        // Stops the test here on a mismatch, since the lines below dereference the extremes and
        // index the coordinates by point.
        ASSERT_EQ(f.texCoords.size(), c.points.size()) << c.name;
        auto [loS, hiS] = std::minmax_element(f.texCoords.begin(), f.texCoords.end(),
                                              [](const TexPair& a, const TexPair& b) { return a.s < b.s; });
        auto [loT, hiT] = std::minmax_element(f.texCoords.begin(), f.texCoords.end(),
                                              [](const TexPair& a, const TexPair& b) { return a.t < b.t; });
        EXPECT_NEAR(loS->s, 0.0f, 1e-4f) << c.name;
        EXPECT_NEAR(hiS->s, 1.0f, 1e-4f) << c.name;
        EXPECT_NEAR(loT->t, 0.0f, 1e-4f) << c.name;
        EXPECT_NEAR(hiT->t, 1.0f, 1e-4f) << c.name;
        expectNear(f.texture.projectionNormal, f.normal, c.name);
        // Floors and tilted faces have no upright direction to line up with, so only their 0 to 1
        // range is checked.
        if (!c.wall) continue;
        // On a wall, points straight above each other share s, points at one height share t.
        for (size_t i = 0; i < c.points.size(); ++i)
            for (size_t j = 0; j < c.points.size(); ++j) {
                const Vector3& a = c.points[i];
                const Vector3& b = c.points[j];
                // On the first wall, (0, 0, 0) and (0, 0, 64) differ only in height and must share
                // s, while (0, 0, 0) and (128, 0, 0) are level and must share t.
                if (a.x == b.x && a.y == b.y) {
                    EXPECT_NEAR(f.texCoords[i].s, f.texCoords[j].s, 1e-4f) << c.name;
                }
                if (a.z == b.z) {
                    EXPECT_NEAR(f.texCoords[i].t, f.texCoords[j].t, 1e-4f) << c.name;
                }
            }
    }
}

TEST(FaceFit, DegenerateFacesAndZeroScalesStayFinite) {
    struct Case {
        const char* name;
        std::vector<Vector3> points;
        float uScale;
    };
    // The first four rows have no area, and the repeated point has no length either, so a fit that
    // divides by an extent would produce infinities or NaN. The last row does the same through a
    // zero scale already stored on the face.
    const Case cases[] = {
        {"no points", {}, 1},
        {"one point", {{1, 2, 3}}, 1},
        {"repeated point", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, 1},
        {"collinear", {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, 1},
        {"zero u scale", {{0, 0, 0}, {64, 0, 0}, {64, 64, 0}, {0, 64, 0}}, 0},
    };
    for (const Case& c : cases) {
        Face f = quad(c.points);
        f.texture.uScale = c.uScale;
        f.fitTexture();
        const TextureInfo& t = f.texture;
        // Only finiteness is required. Which values a degenerate face ends up with is left open.
        for (float v : {t.uScale, t.vScale, t.uOffset, t.vOffset, t.rotation}) EXPECT_TRUE(std::isfinite(v)) << c.name;
    }
}

// ---- selection-wide edits and the texture work mode ------------------------------------------

struct TextureScene : Scene {
    // Two cubes of six faces each. Brush 0 is the selected one and brush 1 carries a texture of
    // its own, which lets the tests tell the two apart after an edit.
    TextureScene() : Scene({box({-32, -32, -32}, {32, 32, 32}), box({64, 0, 0}, {128, 64, 64}, "tex/other")}) {}
    // Looks the face up on each call, so it still works after a test assigns a whole document to
    // doc. A reference kept from before such an assignment might not.
    Face& face(size_t brush, size_t index) { return world()[brush].faces[index]; }
};

TEST(TextureSelection, ScopeIsSelectedBrushesOrSelectedFaces) {
    TextureScene s;
    s.face(1, 2).selected = 1;  // a face of the unselected brush
    // A copy of the whole document, put back between the edits so that each scope is tested from
    // the same state.
    const MapDocument before = s.doc;
    flipUSelection(s.doc, FaceScope::SelectedBrushes);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(s.face(0, i).texture.uScale, -1.0f);
        EXPECT_FLOAT_EQ(s.face(1, i).texture.uScale, 1.0f);
    }
    s.doc = before;
    flipVSelection(s.doc, FaceScope::SelectedFaces);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(s.face(0, i).texture.vScale, 1.0f);
        // One face was marked, so only index 2 flips. Brush 0 stays as it was even though the
        // brush itself is selected.
        EXPECT_FLOAT_EQ(s.face(1, i).texture.vScale, i == 2 ? -1.0f : 1.0f);
    }
    s.doc = before;
    fitSelection(s.doc, FaceScope::SelectedFaces);
    // A neighbour on the same brush and the face with the same index on the other brush are
    // checked next, so an edit reaching too far in either direction would show.
    EXPECT_NE(s.face(1, 2).texture.uScale, 1.0f);
    EXPECT_FLOAT_EQ(s.face(1, 3).texture.uScale, 1.0f);
    EXPECT_FLOAT_EQ(s.face(0, 2).texture.uScale, 1.0f);
}

// The u and v values differ from each other, so a swap between them would be noticed. The path
// carries the 128 x 64 size for the resolver and the name does not.
TextureInfo panelSettings() {
    TextureInfo t;
    t.texturePath = "tex/new@128x64";
    t.textureName = "tex/new";
    t.uOffset = 3;
    t.vOffset = 4;
    t.uScale = 2;
    t.vScale = 0.5f;
    t.rotation = 15;
    t.projectionNormal = {0, 1, 0};
    t.surface = "lite 1";
    t.flags = 2;
    return t;
}

// Name, path and projection normal are left out on purpose, because the operations treat those
// differently and the callers check them one by one.
void expectParametersOf(const TextureInfo& actual, const TextureInfo& expected, const std::string& what) {
    EXPECT_FLOAT_EQ(actual.uOffset, expected.uOffset) << what;
    EXPECT_FLOAT_EQ(actual.vOffset, expected.vOffset) << what;
    EXPECT_FLOAT_EQ(actual.uScale, expected.uScale) << what;
    EXPECT_FLOAT_EQ(actual.vScale, expected.vScale) << what;
    EXPECT_FLOAT_EQ(actual.rotation, expected.rotation) << what;
    EXPECT_EQ(actual.surface, expected.surface) << what;
    EXPECT_EQ(actual.flags, expected.flags) << what;
}

TEST(TextureSelection, ApplyTextureLoadsTheNewSlotAndKeepsEachProjectionNormal) {
    TextureScene s;
    const TextureInfo settings = panelSettings();
    // Saved before the edit, since applying to a selection has to leave each face its own
    // projection direction instead of spreading the one in the settings.
    std::vector<Vector3> projections;
    for (const Face& f : s.world()[0].faces) projections.push_back(f.texture.projectionNormal);
    applyTextureToSelection(s.doc, settings, FaceScope::SelectedBrushes);
    for (size_t i = 0; i < 6; ++i) {
        const Face& f = s.face(0, i);
        EXPECT_EQ(f.texture.textureName, "tex/new");
        EXPECT_EQ(f.textureSlot, s.resolver.slotOf("tex/new@128x64"));
        expectParametersOf(f.texture, settings, "apply");
        EXPECT_EQ(f.texture.projectionNormal, projections[i]);
        // rfind with position 0 is a prefix test, and it shows that the unselected brush still has
        // its old texture.
        EXPECT_EQ(s.face(1, i).texture.textureName.rfind("tex/other", 0), 0u);
    }
    // Two cubes with six faces each hold one slot per face. The total stays at 12 only if each
    // newly loaded slot is matched by the release of the one it replaces.
    EXPECT_EQ(s.resolver.live(), 12);
    EXPECT_TRUE(s.slotsBalanced());
}

// Builds a pick on the world, which is owner 0. The indices are not checked here, and the last
// test uses that to make picks that point at nothing.
PickResult faceHit(int brush, int face) {
    PickResult p;
    p.distance = 10;
    p.owner = 0;
    p.brush = brush;
    p.face = face;
    return p;
}

TEST(TextureModeClick, PickActionsCopyIntoTheSettings) {
    TextureScene s;
    Face& f = s.face(1, 3);
    f.texture.uScale = 7;
    f.texture.rotation = 33;
    f.texture.projectionNormal = {1, 0, 0};
    // A copy, not a reference, so the results are compared with the face as it was before the
    // clicks.
    const TextureInfo faceTexture = f.texture;

    TextureInfo settings = panelSettings();
    TextureClick click;
    click.op = TextureOp::PickTexture;
    textureModeClick(s.selection, faceHit(1, 3), settings, click);
    EXPECT_EQ(settings.textureName, faceTexture.textureName);
    EXPECT_EQ(settings.texturePath, faceTexture.texturePath);
    expectParametersOf(settings, panelSettings(), "pick texture keeps the parameters");

    // Reset because the previous click wrote into the settings. This operation copies the opposite
    // half: the parameters and the projection normal, leaving name and path alone.
    settings = panelSettings();
    click.op = TextureOp::PickParameters;
    textureModeClick(s.selection, faceHit(1, 3), settings, click);
    EXPECT_EQ(settings.textureName, "tex/new");
    EXPECT_EQ(settings.texturePath, "tex/new@128x64");
    expectParametersOf(settings, faceTexture, "pick parameters");
    EXPECT_EQ(settings.projectionNormal, faceTexture.projectionNormal);
    EXPECT_TRUE(s.slotsBalanced());
}

TEST(TextureModeClick, SelectFaceFollowsTheClickRule) {
    struct Step {
        bool hit;
        int face;
        Modifiers modifiers;
        std::vector<int> selectedAfter;  // face indices of brush 0
    };
    // The rows build on each other, so their order matters. Shift on a selected face keeps it,
    // Ctrl on an unselected one changes nothing, a miss with Shift keeps the selection and a plain
    // miss empties it.
    const Step steps[] = {
        {true, 1, {}, {1}},
        {true, 2, {true, false, false}, {1, 2}},
        {true, 2, {true, false, false}, {1, 2}},
        {true, 1, {false, true, false}, {2}},
        {true, 3, {false, true, false}, {2}},
        {false, 0, {true, false, false}, {2}},
        {true, 4, {}, {4}},
        {false, 0, {}, {}},
    };
    // Created once, outside the loop, so that the selection carries over from step to step.
    TextureScene s;
    TextureInfo settings;
    TextureClick click;
    click.op = TextureOp::SelectFace;
    int n = 0;
    for (const Step& step : steps) {
        click.modifiers = step.modifiers;
        // A default PickResult stands for a click that hit nothing.
        textureModeClick(s.selection, step.hit ? faceHit(0, step.face) : PickResult(), settings, click);
        std::vector<int> selected;
        for (int i = 0; i < 6; ++i)
            if (s.face(0, static_cast<size_t>(i)).selected) selected.push_back(i);
        EXPECT_EQ(selected, step.selectedAfter) << "step " << n;
        ++n;
    }
}

TEST(TextureModeClick, ApplyOrientationTakesEverythingLoadsTheSlotAndOrients) {
    struct Case {
        TextureOrientation orientation;
        Vector3 expectedProjection;  // for the +y face of brush 0 (face 3)
    };
    // The face points along +y, so the face normal and the dominant world axis agree. The view
    // looks down (0, 0, -1), and reversed that gives (0, 0, 1).
    const Case cases[] = {
        {TextureOrientation::Face, {0, 1, 0}},
        {TextureOrientation::World, {0, 1, 0}},
        {TextureOrientation::View, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        TextureScene s;
        TextureInfo settings = panelSettings();
        // Matches none of the expected directions, so the check below would fail if the click
        // copied the normal from the settings instead of deriving it.
        settings.projectionNormal = {1, 0, 0};
        TextureClick click;
        click.op = TextureOp::ApplyOrientation;
        click.orientation = c.orientation;
        click.viewDirection = {0, 0, -1};
        textureModeClick(s.selection, faceHit(0, 3), settings, click);
        const Face& f = s.face(0, 3);
        EXPECT_EQ(f.texture.textureName, "tex/new");
        EXPECT_EQ(f.textureSlot, s.resolver.slotOf("tex/new@128x64"));
        expectParametersOf(f.texture, settings, "orient");
        expectNear(f.texture.projectionNormal, c.expectedProjection, "orient");
        // Projecting a copy again must change nothing, which shows that the face's coordinates
        // were computed after its new parameters and normal were in place and with the new
        // texture's 128 x 64 size.
        Face expected = f;
        expected.projectTexture(128, 64);
        EXPECT_EQ(f.texCoords, expected.texCoords);
        EXPECT_TRUE(s.slotsBalanced());
    }
}

TEST(TextureModeClick, ApplyParametersKeepsTextureAndProjectionNormal) {
    TextureScene s;
    Face& f = s.face(1, 0);
    // Differs from the normal in the settings, so the check below can tell a kept value from a
    // copied one.
    f.texture.projectionNormal = {-1, 0, 0};
    const TextureInfo before = f.texture;
    const int slot = f.textureSlot;
    TextureInfo settings = panelSettings();
    TextureClick click;
    click.op = TextureOp::ApplyParameters;
    textureModeClick(s.selection, faceHit(1, 0), settings, click);
    EXPECT_EQ(f.texture.textureName, before.textureName);
    EXPECT_EQ(f.texture.texturePath, before.texturePath);
    EXPECT_EQ(f.textureSlot, slot);
    EXPECT_EQ(f.texture.projectionNormal, before.projectionNormal);
    expectParametersOf(f.texture, settings, "apply parameters");
    // Called without a size, so the copy takes it from its slot, which is still the old texture's.
    Face expected = f;
    expected.projectTexture();
    EXPECT_EQ(f.texCoords, expected.texCoords);
}

TEST(TextureModeClick, ApplyTextureReplacesTheSlot) {
    TextureScene s;
    TextureInfo settings = panelSettings();
    TextureClick click;
    click.op = TextureOp::ApplyTexture;
    textureModeClick(s.selection, faceHit(0, 5), settings, click);
    const Face& f = s.face(0, 5);
    EXPECT_EQ(f.texture.textureName, "tex/new");
    // A click takes the projection normal from the settings as well, unlike
    // applyTextureToSelection(), which keeps the one on each face.
    EXPECT_EQ(f.texture.projectionNormal, settings.projectionNormal);
    EXPECT_EQ(f.textureSlot, s.resolver.slotOf("tex/new@128x64"));
    expectParametersOf(f.texture, settings, "apply texture");
    EXPECT_TRUE(s.slotsBalanced());
}

// A world entity with a patch (0) and a mesh (0), both textured "tex/old".
struct PatchMeshScene : TextureScene {
    // The patch and the mesh each load a slot of their own before they join the world, which adds
    // two to the slots held by the brush faces.
    PatchMeshScene() {
        Patch p = flatPatch(0, 100);
        p.texturePath = "tex/old@64x64";
        p.textureName = "tex/old";
        p.textureSlot = resolver.load(p.texturePath);
        p.tessellate(4, 4);
        doc.world().addPatch(p);
        Mesh m;
        MeshTriangle t;
        t.v[0] = m.addVertex({0, 0, 0});
        t.v[1] = m.addVertex({64, 0, 0});
        t.v[2] = m.addVertex({0, 64, 0});
        m.addTriangle(t);
        m.computeNormals();
        m.texturePath = "tex/old@64x64";
        m.textureName = "tex/old";
        m.textureSlot = resolver.load(m.texturePath);
        doc.world().addMesh(m);
    }
    Patch& patch() { return doc.world().patches[0]; }
    Mesh& mesh() { return doc.world().meshes[0]; }
};

PickResult patchHit() {
    PickResult p;
    p.owner = 0;
    p.patch = 0;
    return p;
}

PickResult meshHit(int mesh, int triangle) {
    PickResult p;
    p.owner = 0;
    p.mesh = mesh;
    p.triangle = triangle;
    return p;
}

TEST(TextureModeClick, PatchesAndMeshesTakeParametersOrTexture) {
    PatchMeshScene s;
    TextureInfo settings = panelSettings();  // scales 2 and 0.5, offsets 3 and 4
    TextureClick click;
    click.op = TextureOp::ApplyParameters;
    textureModeClick(s.selection, patchHit(), settings, click);
    // Index 8 is the last control point of the 3 x 3 grid. Patches are not projected: the stored
    // coordinate is divided by the scale and then shifted, so s is 1 / 2 + 3 / 64 = 0.546875 and t
    // is 1 / 0.5 + 4 / 64 = 2.0625, without the negation that faces apply to t.
    const PatchPoint& corner = s.patch().points[8];  // s = 1, t = 1 before; texture 64 x 64
    EXPECT_FLOAT_EQ(corner.s, 1.0f / 2 + 3.0f / 64);
    EXPECT_FLOAT_EQ(corner.t, 1.0f / 0.5f + 4.0f / 64);
    // The drawn triangles come from the control points, so the patch must still have a
    // tessellation after they change.
    EXPECT_FALSE(s.patch().mesh.triangles.empty());
    EXPECT_EQ(s.patch().textureName, "tex/old");

    click.op = TextureOp::ApplyTexture;
    textureModeClick(s.selection, patchHit(), settings, click);
    EXPECT_EQ(s.patch().textureName, "tex/new");
    EXPECT_EQ(s.patch().textureSlot, s.resolver.slotOf("tex/new@128x64"));
    textureModeClick(s.selection, meshHit(0, 0), settings, click);
    EXPECT_EQ(s.mesh().textureName, "tex/new");
    EXPECT_EQ(s.mesh().texturePath, "tex/new@128x64");
    EXPECT_EQ(s.mesh().textureSlot, s.resolver.slotOf("tex/new@128x64"));
    // facesHoldingSlots() covers the brush faces, and the added 2 stands for the patch and the
    // mesh. A slot not released on replacement would push the live count above this.
    EXPECT_EQ(s.resolver.live(), facesHoldingSlots(s.doc) + 2);
}

TEST(TextureModeClick, ApplyOrientationProjectsOntoAMeshTriangle) {
    PatchMeshScene s;
    TextureInfo settings;
    // With both scales at 1 and no offset, a coordinate is simply the position divided by 64.
    settings.uScale = settings.vScale = 1;
    TextureClick click;
    click.op = TextureOp::ApplyOrientation;
    textureModeClick(s.selection, meshHit(0, 0), settings, click);
    const MeshTriangle& t = s.mesh().triangles[0];
    // Triangle in z = 0 facing +z: u = x, v = y on a 64 x 64 texture.
    EXPECT_FLOAT_EQ(t.st[1].s, 1.0f);
    // Corner 2 is (0, 64, 0), and t is negated as on brush faces, giving -64 / 64. The coordinates
    // are kept per triangle corner, not on the shared vertex.
    EXPECT_FLOAT_EQ(t.st[2].t, -1.0f);
    // On a mesh this operation changes only the coordinates, whereas on a brush face it also
    // brings in the texture from the settings.
    EXPECT_EQ(s.mesh().textureName, "tex/old");
}

TEST(TextureModeClick, PicksThatNameNothingChangeNothing) {
    PatchMeshScene s;
    // Apart from the empty pick, each one has a single index out of range: brush 5, face 9, brush
    // -2 or mesh 4, then owner 3 and patch 1 below. One bad index has to be enough to stop the
    // click.
    std::vector<PickResult> picks = {PickResult(), faceHit(5, 0), faceHit(0, 9), faceHit(-2, 0), meshHit(4, 0)};
    PickResult badOwner = faceHit(0, 0);
    badOwner.owner = 3;
    picks.push_back(badOwner);
    PickResult badPatch = patchHit();
    badPatch.patch = 1;
    picks.push_back(badPatch);
    const std::string before = s.doc.saveToText();
    for (int op = 0; op < 6; ++op) {
        // Skipped because a miss has a meaning there: without modifiers it clears the face
        // selection.
        if (op == static_cast<int>(TextureOp::SelectFace)) continue;
        TextureClick click;
        click.op = static_cast<TextureOp>(op);
        for (const PickResult& p : picks) {
            // Fresh for each pick, because the two picking operations write into the settings and
            // a change must not carry over to the next check.
            TextureInfo settings = panelSettings();
            textureModeClick(s.selection, p, settings, click);
            EXPECT_EQ(settings.textureName, "tex/new") << op;
            EXPECT_FLOAT_EQ(settings.uScale, 2.0f) << op;
        }
    }
    // Compared once after all the operations, since the saved text covers the whole document and
    // one stray edit would show in it.
    EXPECT_EQ(s.doc.saveToText(), before);
    EXPECT_EQ(s.resolver.badReleases, 0);
}

}  // namespace

// A move of whole brushes is kept as the move itself, not as copies of the brushes: undo must
// still give back every field exactly (stale derived fields and coordinates the reversed move
// rounds differently included), and the step must mix with ordinary ones in the history.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "edit/Editor.h"
#include "edit/Transforms.h"
#include "test_selection_fixtures.h"

using namespace fixtures;

namespace {

// A new field must be compared below (and kept by the move step when a move changes it).
static_assert(sizeof(Face) == 376 && sizeof(TextureInfo) == 136 && sizeof(Brush) == 80,
              "compare the new field in expectSameFace or expectSameBrush");

bool bitsEqual(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool bitsEqual(const Vector3& a, const Vector3& b) { return bitsEqual(a.x, b.x) && bitsEqual(a.y, b.y) && bitsEqual(a.z, b.z); }
bool bitsEqual(const TexPair& a, const TexPair& b) { return bitsEqual(a.s, b.s) && bitsEqual(a.t, b.t); }
bool bitsEqual(const Bounds& a, const Bounds& b) { return bitsEqual(a.min, b.min) && bitsEqual(a.max, b.max); }
template <typename T>
bool bitsEqual(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!bitsEqual(a[i], b[i])) return false;
    return true;
}

// Every field, floats by their bits (so -0 and +0 differ, and a NaN equals itself).
void expectSameFace(const Face& a, const Face& b, const std::string& where, bool flags) {
    SCOPED_TRACE(where);
    EXPECT_TRUE(bitsEqual(a.normal, b.normal));
    EXPECT_TRUE(bitsEqual(a.points, b.points));
    EXPECT_TRUE(bitsEqual(a.texCoords, b.texCoords));
    EXPECT_EQ(a.textureSlot, b.textureSlot);
    EXPECT_TRUE(bitsEqual(a.uAxis, b.uAxis));
    EXPECT_TRUE(bitsEqual(a.vAxis, b.vAxis));
    const TextureInfo &s = a.texture, &t = b.texture;
    EXPECT_EQ(s.texturePath, t.texturePath);
    EXPECT_EQ(s.textureName, t.textureName);
    EXPECT_TRUE(bitsEqual(s.uOffset, t.uOffset));
    EXPECT_TRUE(bitsEqual(s.vOffset, t.vOffset));
    EXPECT_TRUE(bitsEqual(s.uScale, t.uScale));
    EXPECT_TRUE(bitsEqual(s.vScale, t.vScale));
    EXPECT_TRUE(bitsEqual(s.rotation, t.rotation));
    EXPECT_TRUE(bitsEqual(s.projectionNormal, t.projectionNormal));
    EXPECT_EQ(s.surface, t.surface);
    EXPECT_EQ(s.flags, t.flags);
    EXPECT_EQ(a.dominant, b.dominant);
    if (flags) EXPECT_EQ(a.selected, b.selected);
    EXPECT_EQ(a.faceNumber, b.faceNumber);
    EXPECT_TRUE(bitsEqual(a.lightmapCoords, b.lightmapCoords));
    EXPECT_TRUE(bitsEqual(a.detailColours, b.detailColours));
    EXPECT_EQ(a.lightmapNumber, b.lightmapNumber);
    EXPECT_EQ(a.groupVisited, b.groupVisited);
    EXPECT_EQ(a.workFlag1, b.workFlag1);
    EXPECT_EQ(a.workFlag2, b.workFlag2);
    EXPECT_TRUE(bitsEqual(a.bounds, b.bounds));
    EXPECT_EQ(a.inWorld, b.inWorld);
    EXPECT_EQ(a.inWorldEntity, b.inWorldEntity);
    EXPECT_EQ(a.solidClass, b.solidClass);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(bitsEqual(a.planePoints[i], b.planePoints[i]));
    EXPECT_EQ(a.hasPlanePoints, b.hasPlanePoints);
}

void expectSameBrush(const Brush& a, const Brush& b, const std::string& where, bool flags) {
    SCOPED_TRACE(where);
    EXPECT_TRUE(bitsEqual(a.colour, b.colour));
    if (flags) {
        EXPECT_EQ(a.selected, b.selected);
        EXPECT_EQ(a.faceFlagged, b.faceFlagged);
    }
    EXPECT_TRUE(bitsEqual(a.bounds, b.bounds));
    EXPECT_TRUE(bitsEqual(a.centre, b.centre));
    EXPECT_EQ(a.cutter, b.cutter);
    EXPECT_EQ(a.target, b.target);
    ASSERT_EQ(a.faces.size(), b.faces.size());
    for (size_t f = 0; f < a.faces.size(); ++f) expectSameFace(a.faces[f], b.faces[f], "face " + std::to_string(f), flags);
}

// Every brush field by field (the selected flags too with `flags`), and the written map byte for byte.
void expectSameDocument(const MapDocument& a, const MapDocument& b, const std::string& where, bool flags = true) {
    SCOPED_TRACE(where);
    ASSERT_EQ(a.entities.size(), b.entities.size());
    for (size_t e = 0; e < a.entities.size(); ++e) {
        ASSERT_EQ(a.entities[e].brushes.size(), b.entities[e].brushes.size());
        for (size_t i = 0; i < a.entities[e].brushes.size(); ++i)
            expectSameBrush(a.entities[e].brushes[i], b.entities[e].brushes[i],
                            "entity " + std::to_string(e) + " brush " + std::to_string(i), flags);
    }
    EXPECT_EQ(a.saveToText(), b.saveToText());
}

// Four world boxes (those on the axes' planes have -0 coordinates), a mesh, a patch, a light, a door of two brushes and two loose vertices.
// Brush 1 lies far out, at coordinates a small move rounds, without plane points; brush 2
// carries fields that are not what the projection would give (stale axes, coordinates and
// bounds, an unset projection, a zero scale, -0 coordinates, a large offset).
struct MoveScene : Scene {
    Editor editor{doc, selection};

    MoveScene() : Scene({box({0, 0, 0}, {64, 64, 64}, "tex/a"), box({1e6f, 0.3f, -0.1f}, {1e6f + 64, 64.3f, 0.7f}, "tex/b@256x64"),
                         box({0, 128, 0}, {64, 192, 64}, "tex/c"), box({256, 32, 16}, {320, 96, 80}, "tex/d")},
                        0) {
        addMeshPatchLightAndDoor(doc);
        // The door's faces too hold their textures, as a map read from a file would.
        for (Brush& b : doc.entities[2].brushes)
            for (Face& f : b.faces) f.textureSlot = textureResolver().load(f.texture.texturePath);
        doc.looseVertices.addVertex({-100, -100, 0});
        for (Face& f : world()[1].faces) f.forgetPlanePoints();
        Brush& odd = world()[2];
        for (Face& f : odd.faces)
            for (Vector3& p : f.points)
                if (p.x == 0.0f) p.x = -0.0f;
        odd.faces[0].texCoords.push_back({7, 7});
        odd.faces[1].uAxis = {9, 9, 9};
        odd.faces[2].texture.projectionNormal = {0.1f, 0, 0};
        odd.faces[3].texture.uScale = 0.0f;
        odd.faces[4].texture.rotation = 33.0f;
        odd.faces[5].texture.uOffset = 1e7f;
        odd.faces[5].texture.vOffset = 0.1f;
        odd.faces[5].texCoords.pop_back();
        odd.bounds.min.x = -5.0f;
        odd.centre = {1, 2, 3};
        selection.recount();
    }

    void select(const std::vector<std::pair<int, int>>& brushes) {
        selection.clearAll();
        for (auto [e, b] : brushes) doc.entities[static_cast<size_t>(e)].brushes[static_cast<size_t>(b)].selected = 1;
        selection.recount();
        // An edit since the selection was made: the editor knows it.
        editor.transaction("Bos", [] {});
    }

    bool lastStepIsMove() const {
        const HistoryStep* step = editor.history.undoStep();
        return step && !step->move.empty();
    }
};

// The document after the same move made directly, without the editor.
MapDocument movedDirectly(const MapDocument& doc, const EditSettings& settings, const Vector3& delta, const AxisMask& mask) {
    MapDocument copy = doc;
    Selection selection(copy);
    selection.settings = settings;
    moveSelection(selection, delta, mask);
    return copy;
}

struct MoveCase {
    const char* name;
    Vector3 delta;
    AxisMask mask;
    bool lock;
    std::vector<std::pair<int, int>> brushes;
    bool rounds;  // some coordinate does not come back from the reversed move alone
};

const std::vector<std::pair<int, int>> kWorld = {{0, 0}, {0, 1}, {0, 2}, {0, 3}};

const MoveCase kMoves[] = {
    {"Grid", {8, 16, 0}, kAllAxes, false, kWorld, true},
    {"GridLocked", {8, 16, -32}, kAllAxes, true, kWorld, true},
    {"GridOffTheAxes", {64, -8, 8}, kAllAxes, true, {{0, 3}}, false},
    {"ZerosToMinusZero", {64, 0, 8}, kAllAxes, true, {{0, 0}}, true},
    {"TenthOnFarBrush", {0.1f, 0.1f, 0.1f}, kAllAxes, true, {{0, 1}}, false},
    {"ThirdsOnFarBrush", {0.1f, 1.0f / 3, 0.3f}, kAllAxes, true, {{0, 1}}, true},
    {"TenthUnlocked", {0.1f, -0.3f, 0.7f}, kAllAxes, false, kWorld, true},
    {"Masked", {8, 0.1f, 5}, {true, false, true}, true, kWorld, true},
    {"EntityBrushes", {0, 0.25f, 8}, kAllAxes, true, {{0, 2}, {2, 1}}, true},
    {"WholeDoorAndWorld", {-3.3f, 1e-3f, 7.7f}, kAllAxes, true, {{0, 0}, {0, 1}, {2, 0}, {2, 1}}, true},
};

class MoveStepTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveStepTest, UndoAndRedoGiveBackEveryField) {
    const MoveCase& c = GetParam();
    MoveScene s;
    s.selection.settings.lockTexture = c.lock;
    s.select(c.brushes);
    const MapDocument before = s.doc;
    const MapDocument expected = movedDirectly(s.doc, s.selection.settings, c.delta, c.mask);
    const SelectionFlags flags = SelectionFlags::capture(s.doc);

    ASSERT_TRUE(s.editor.move("Tasima", c.delta, c.mask));
    ASSERT_TRUE(s.lastStepIsMove());
    EXPECT_EQ(s.editor.undoCaption(), "Tasima");
    EXPECT_EQ(!s.editor.history.undoStep()->move.record.points.empty(), c.rounds);
    EXPECT_TRUE(s.editor.knownHolds());
    expectSameDocument(s.doc, expected, "moved");

    for (int round = 0; round < 2; ++round) {
        const uint64_t revision = s.doc.revision();
        ASSERT_TRUE(s.editor.undo());
        EXPECT_GT(s.doc.revision(), revision);
        expectSameDocument(s.doc, before, "undone");
        EXPECT_TRUE(SelectionFlags::capture(s.doc) == flags);
        EXPECT_TRUE(s.editor.knownHolds());
        ASSERT_TRUE(s.editor.redo());
        expectSameDocument(s.doc, expected, "redone");
        EXPECT_TRUE(SelectionFlags::capture(s.doc) == flags);
        EXPECT_TRUE(s.editor.knownHolds());
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, MoveStepTest, ::testing::ValuesIn(kMoves),
                         [](const ::testing::TestParamInfo<MoveCase>& info) { return info.param.name; });

// Selections a move changes more of than whole brushes' geometry, or that the editor does not
// know: the ordinary step is taken, and undoes as it always did.
struct FallbackCase {
    const char* name;
    std::function<void(MoveScene&)> select;
};

const FallbackCase kFallbacks[] = {
    {"Entity", [](MoveScene& s) { s.doc.entities[2].selected = 1; }},
    {"PointEntity", [](MoveScene& s) { s.doc.entities[1].selected = 1; }},
    {"Mesh", [](MoveScene& s) { s.doc.world().meshes[0].selected = 1; }},
    {"Patch", [](MoveScene& s) { s.doc.world().patches[0].selected = 1; }},
    {"Face",
     [](MoveScene& s) {
         s.world()[3].faces[2].selected = 1;
         s.world()[3].faceFlagged = 1;
     }},
    {"WholeWorld", [](MoveScene& s) { s.doc.world().selected = 1; }},
};

class MoveFallbackTest : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(MoveFallbackTest, TakesTheOrdinaryStep) {
    MoveScene s;
    s.world()[0].selected = 1;
    GetParam().select(s);
    s.selection.recount();
    s.editor.transaction("Bos", [] {});
    const MapDocument before = s.doc;
    const MapDocument expected = movedDirectly(s.doc, s.selection.settings, {8, 0, 8}, kAllAxes);

    ASSERT_TRUE(s.editor.move("Tasima", {8, 0, 8}));
    EXPECT_FALSE(s.lastStepIsMove());
    EXPECT_TRUE(s.editor.knownHolds());
    expectSameDocument(s.doc, expected, "moved");
    ASSERT_TRUE(s.editor.undo());
    expectSameDocument(s.doc, before, "undone");
    EXPECT_TRUE(s.editor.knownHolds());
}

INSTANTIATE_TEST_SUITE_P(Selections, MoveFallbackTest, ::testing::ValuesIn(kFallbacks),
                         [](const ::testing::TestParamInfo<FallbackCase>& info) { return info.param.name; });

TEST(MoveStep, UnknownSelectionTakesTheOrdinaryStep) {
    MoveScene s;
    // No transaction yet: nothing is known.
    s.world()[0].selected = 1;
    s.selection.recount();
    ASSERT_TRUE(s.editor.move("Tasima", {8, 0, 0}));
    EXPECT_FALSE(s.lastStepIsMove());
    // Known now; a flag written by hand makes it unknown again.
    ASSERT_TRUE(s.editor.move("Tasima", {8, 0, 0}));
    EXPECT_TRUE(s.lastStepIsMove());
    s.world()[1].selected = 1;
    const MapDocument before = s.doc;
    ASSERT_TRUE(s.editor.move("Tasima", {0, 8, 0}));
    EXPECT_FALSE(s.lastStepIsMove());
    ASSERT_TRUE(s.editor.undo());
    expectSameDocument(s.doc, before, "undone");
}

// A kind that moves no brush: the short way would have moved them.
TEST(MoveStep, BrushFlagsInVertexKindMoveNothing) {
    MoveScene s;
    s.selection.setKind(SelectionKind::Vertices);
    s.world()[0].selected = 1;
    s.selection.recount();
    s.editor.transaction("Bos", [] {});
    const MapDocument before = s.doc;
    EXPECT_FALSE(s.editor.move("Tasima", {8, 0, 0}));
    EXPECT_FALSE(s.editor.canUndo());
    expectSameDocument(s.doc, before, "unmoved");
}

// A delta too small to move any coordinate: the document ends as the direct move leaves it,
// and a step is left only when that changed something.
TEST(MoveStep, DeltaThatMovesNoCoordinate) {
    for (const bool planePoints : {false, true}) {
        SCOPED_TRACE(planePoints ? "plane points" : "no plane points");
        MoveScene s;
        // With the lock the offsets would still shift.
        s.selection.settings.lockTexture = false;
        if (planePoints)
            for (Face& f : s.world()[1].faces) f.hasPlanePoints = true;
        s.select({{0, 1}});
        const MapDocument before = s.doc;
        const MapDocument expected = movedDirectly(s.doc, s.selection.settings, {1e-3f, 0, 0}, kAllAxes);
        const bool changes = !(expected.entities[0].brushes[1] == before.entities[0].brushes[1]);
        EXPECT_EQ(changes, planePoints);
        EXPECT_EQ(s.editor.move("Tasima", {1e-3f, 0, 0}), changes);
        EXPECT_FALSE(s.lastStepIsMove());
        expectSameDocument(s.doc, expected, "moved");
        EXPECT_EQ(s.editor.canUndo(), changes);
        if (changes) {
            ASSERT_TRUE(s.editor.undo());
            expectSameDocument(s.doc, before, "undone");
        }
    }
}

TEST(MoveStep, NonFiniteDeltaChangesNothing) {
    MoveScene s;
    s.select(kWorld);
    const MapDocument before = s.doc;
    EXPECT_FALSE(s.editor.move("Tasima", {NAN, 8, 0}));
    // Masked off, a bad coordinate still refuses the move, as moveSelection does.
    EXPECT_FALSE(s.editor.move("Tasima", {8, INFINITY, 0}, {true, false, true}));
    EXPECT_FALSE(s.editor.canUndo());
    expectSameDocument(s.doc, before, "unmoved");
}

// Move steps, ordinary steps and drags in one history a few steps deep: every undo and redo
// reaches the content the model holds, old steps dropped and a redo branch cut off on the way.
// (The selection a step puts back is checked above; here it is changed by hand between steps.)
TEST(MoveStep, MixesWithOrdinaryStepsAndDrags) {
    MoveScene s;
    s.selection.settings.lockTexture = true;
    s.editor.history.setLimits(3, History::kMaxBytes);
    s.select({{0, 0}, {0, 1}, {2, 1}});
    std::vector<MapDocument> states{s.doc};  // states[i]: after i steps of those still reachable
    size_t at = 0;                           // where the document is in states
    size_t oldest = 0;                       // the first state still reachable by undo
    auto edited = [&](const std::string& what, bool moveStep) {
        SCOPED_TRACE(what);
        EXPECT_EQ(s.lastStepIsMove(), moveStep);
        EXPECT_TRUE(s.editor.knownHolds());
        states.resize(at + 1);
        states.push_back(s.doc);
        ++at;
        oldest = std::max(oldest, at > 3 ? at - 3 : size_t{0});
    };
    auto undo = [&] {
        ASSERT_TRUE(s.editor.undo());
        --at;
        expectSameDocument(s.doc, states[at], "undo to " + std::to_string(at), false);
        EXPECT_TRUE(s.editor.knownHolds());
    };
    auto redo = [&] {
        ASSERT_TRUE(s.editor.redo());
        ++at;
        expectSameDocument(s.doc, states[at], "redo to " + std::to_string(at), false);
        EXPECT_TRUE(s.editor.knownHolds());
    };

    ASSERT_TRUE(s.editor.move("Tasima", {8, 0, 0}));
    edited("move", true);
    ASSERT_TRUE(s.editor.transaction("Dondurme", [&] { rotateSelection(s.selection, 'Z', 0.3f); }));
    edited("rotate", false);
    ASSERT_TRUE(s.editor.move("Tasima", {0.1f, 0, -0.3f}));
    edited("tenth", true);
    s.editor.beginDrag("Tasima");
    s.editor.dragTo([&] { moveSelection(s.selection, {8, 0, 0}); });
    s.editor.dragTo([&] { moveSelection(s.selection, {16, 8, 0}); });
    ASSERT_TRUE(s.editor.endDrag());
    edited("drag", false);
    ASSERT_TRUE(s.editor.move("Tasima", {0, 0, 24}, {false, false, true}));
    edited("masked", true);
    undo();
    undo();
    // A new step cuts the undone ones off.
    ASSERT_TRUE(s.editor.move("Tasima", {-4, 4, 0}));
    edited("after undo", true);
    // Another selection: its first move is ordinary, the next one a move step again.
    s.world()[3].selected = 1;
    ASSERT_TRUE(s.editor.move("Tasima", {32, 0, 0}));
    edited("grown selection", false);
    ASSERT_TRUE(s.editor.move("Tasima", {0.7f, 0.1f, 0}));
    edited("grown selection again", true);
    while (s.editor.canUndo()) undo();
    EXPECT_EQ(at, oldest);
    while (s.editor.canRedo()) redo();
    EXPECT_EQ(at, states.size() - 1);
    undo();
    // An ordinary edit straight after undoing a move step.
    ASSERT_TRUE(s.editor.transaction("Olcekleme", [&] { scaleSelection(s.selection, kAllAxes, {2, 1, 1}); }));
    edited("scale", false);
    undo();
    redo();
}

// More faces than one word of plane point marks holds, the word boundary inside a brush and the
// marks mixed: undo gives every face its own mark back.
TEST(MoveStep, PlanePointMarksOfManyFaces) {
    std::vector<Brush> boxes;
    for (int i = 0; i < 13; ++i) boxes.push_back(box({i * 100.0f, 0, 0}, {i * 100.0f + 64, 64, 64}));
    Scene s(boxes, boxes.size());
    size_t marked = 0, faces = 0;
    for (size_t b = 0; b < s.world().size(); ++b)
        for (size_t f = 0; f < s.world()[b].faces.size(); ++f, ++faces) {
            if ((b * 6 + f) % 5 == 0) s.world()[b].faces[f].forgetPlanePoints();
            marked += s.world()[b].faces[f].hasPlanePoints;
        }
    ASSERT_GT(faces, 64u);
    ASSERT_GT(marked, 0u);
    ASSERT_LT(marked, faces);
    s.selection.settings.lockTexture = true;
    Editor editor(s.doc, s.selection);
    editor.transaction("Bos", [] {});
    const MapDocument before = s.doc;
    const MapDocument expected = movedDirectly(s.doc, s.selection.settings, {8, 0, 0}, kAllAxes);

    ASSERT_TRUE(editor.move("Tasima", {8, 0, 0}));
    ASSERT_TRUE(editor.history.undoStep() && !editor.history.undoStep()->move.empty());
    expectSameDocument(s.doc, expected, "moved");
    ASSERT_TRUE(editor.undo());
    expectSameDocument(s.doc, before, "undone");
    ASSERT_TRUE(editor.redo());
    expectSameDocument(s.doc, expected, "redone");
}

// The move step holds the operation, not the brushes: far less than copies of them.
TEST(MoveStep, HoldsLessThanCopiesOfTheBrushes) {
    MoveScene s;
    s.select(kWorld);
    ASSERT_TRUE(s.editor.move("Tasima", {8, 0, 0}));
    ASSERT_TRUE(s.lastStepIsMove());
    size_t copies = 0;
    for (const Brush& b : s.world()) copies += History::bytesOf(b);
    EXPECT_LT(s.editor.history.bytes() * 2, copies);
}

}  // namespace

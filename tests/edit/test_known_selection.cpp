// The editor starts a transaction from the selection and the object places the last one left,
// without walking the map, while no flag changed. A way of writing flags it does not see would
// leave a selected object uncopied: its edit could not be undone.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include "edit/Clipboard.h"
#include "edit/Editor.h"
#include "edit/TextureAlign.h"
#include "edit/Transforms.h"
#include "test_selection_fixtures.h"

using namespace fixtures;

namespace {

struct KnownScene : Scene {
    Editor editor{doc, selection};

    KnownScene()
        : Scene(fourBoxes(), 1) {
        addMeshPatchLightAndDoor(doc);
        doc.looseVertices.addVertex({-100, -100, 0});
        doc.looseVertices.addVertex({-200, -100, 0});
        selection.recount();
        // Brush 0 is selected and the editor has recorded since: it knows the selection.
        editor.transaction("Tasima", [&] { moveSelection(selection, {0, 0, 8}); });
    }

    // Moves what is selected and flips the textures of the selected faces: it touches every
    // kind of flagged thing.
    bool edit() {
        return editor.transaction("Degisim", [&] {
            moveSelection(selection, {8, 0, 4});
            flipUSelection(doc, FaceScope::SelectedFaces);
        });
    }

    void clickFace(int brush, int face, const Modifiers& modifiers) { clickWorldFace(selection, brush, face, modifiers); }
    void clickFromAbove(float x, float y, const Modifiers& modifiers) {
        clickSelect(selection, {x, y, 1000}, {0, 0, -1}, modifiers);
    }
};

// Every flag of the map, each face read whatever its brush's mark says.
SelectionFlags wholeMapFlags(const MapDocument& doc) {
    MapDocument marked = doc;
    SelectionFlags::markFlaggedFaces(marked);
    return SelectionFlags::capture(marked);
}

// Undo gives back the text and the flags before the last step, redo those after it.
void expectUndoRedo(KnownScene& s, const std::string& before, const SelectionFlags& flagsBefore,
                    const std::string& after, const SelectionFlags& flagsAfter) {
    ASSERT_TRUE(s.editor.undo());
    EXPECT_EQ(s.doc.saveToText(), before);
    EXPECT_TRUE(wholeMapFlags(s.doc) == flagsBefore);
    ASSERT_TRUE(s.editor.redo());
    EXPECT_EQ(s.doc.saveToText(), after);
    EXPECT_TRUE(wholeMapFlags(s.doc) == flagsAfter);
}

struct FlagPath {
    const char* name;
    std::function<void(KnownScene&)> change;  // leaves something selected
};

// A flag written by hand in the selection kind that selects it.
std::function<void(KnownScene&)> inKind(SelectionKind kind, std::function<void(KnownScene&)> write) {
    return [kind, write](KnownScene& s) {
        s.selection.setKind(kind);
        write(s);
    };
}

const FlagPath kFlagPaths[] = {
    {"ClickReplaces", [](KnownScene& s) { s.clickFromAbove(160, 32, {}); }},
    {"ClickAdds", [](KnownScene& s) { s.clickFromAbove(288, 32, {.shift = true}); }},
    {"ClickRemoves",
     [](KnownScene& s) {
         s.clickFromAbove(288, 32, {.shift = true});
         s.clickFromAbove(48, 48, {.ctrl = true});
     }},
    {"Rectangle", [](KnownScene& s) { rectangleSelect(s.selection, {120, -10, -10}, {330, 70, 90}, 2, {}); }},
    {"ClearAllThenByHand",
     [](KnownScene& s) {
         s.selection.clearAll();
         s.world()[3].selected = 1;
     }},
    {"BrushEntity", [](KnownScene& s) { s.doc.entities[2].selected = 1; }},
    {"PointEntity", [](KnownScene& s) { s.doc.entities[1].selected = 1; }},
    {"EntityBrush", [](KnownScene& s) { s.doc.entities[2].brushes[1].selected = 1; }},
    {"MeshObject", [](KnownScene& s) { s.doc.world().meshes[0].selected = 1; }},
    {"PatchObject", [](KnownScene& s) { s.doc.world().patches[0].selected = 1; }},
    {"FaceClick", [](KnownScene& s) { s.clickFace(1, 2, {.shift = true}); }},
    {"FacesFromBrushes",
     [](KnownScene& s) {
         s.world()[2].selected = 1;
         s.selection.facesFromBrushes();
     }},
    // As the map tree sets flags of any kind.
    {"ThroughAPointer",
     [](KnownScene& s) {
         SelectedFlag* flag = &s.world()[3].selected;
         *flag = 1;
     }},
    {"MeshVertex", inKind(SelectionKind::Vertices, [](KnownScene& s) { s.doc.world().meshes[0].vertices[1].selected = 1; })},
    {"MeshTriangle",
     inKind(SelectionKind::Triangles, [](KnownScene& s) { s.doc.world().meshes[0].triangles[0].selected = 1; })},
    {"PatchPoint", inKind(SelectionKind::Vertices, [](KnownScene& s) { s.doc.world().patches[0].points[4].selected = 1; })},
    {"LooseVertex", inKind(SelectionKind::Vertices, [](KnownScene& s) { s.doc.looseVertices.vertices[1].selected = 1; })},
    // A selected record assigned over an unselected one carries its flag along.
    {"SwappedRecords", [](KnownScene& s) { std::swap(s.world()[0], s.world()[2]); }},
    {"PartAssignedOverAnother", inKind(SelectionKind::Vertices,
                                       [](KnownScene& s) {
                                           MeshVertex picked = s.doc.world().meshes[0].vertices[2];
                                           picked.selected = 1;
                                           s.doc.world().meshes[0].vertices[2] = picked;
                                       })},
    // An undo puts back the selection of its step.
    {"Undo",
     [](KnownScene& s) {
         s.editor.transaction("Tasima", [&] { moveSelection(s.selection, {0, 16, 0}); });
         s.selection.clearAll();
         s.world()[1].selected = 1;
         s.editor.undo();
     }},
};

void PrintTo(const FlagPath& path, std::ostream* out) { *out << path.name; }

class FlagWriters : public ::testing::TestWithParam<FlagPath> {};

TEST_P(FlagWriters, TheNextEditRecordsWhatIsSelectedNow) {
    KnownScene s;
    GetParam().change(s);
    // What the editor would take as known agrees with a walk of the whole map.
    EXPECT_TRUE(s.editor.knownHolds());
    const SelectionFlags flags = wholeMapFlags(s.doc);
    ASSERT_FALSE(flags.places().empty());
    const std::string before = s.doc.saveToText();

    ASSERT_TRUE(s.edit());
    const std::string after = s.doc.saveToText();
    EXPECT_TRUE(s.editor.knownHolds());
    expectUndoRedo(s, before, flags, after, flags);
}

INSTANTIATE_TEST_SUITE_P(Paths, FlagWriters, ::testing::ValuesIn(kFlagPaths),
                         [](const auto& info) { return std::string(info.param.name); });

// Edits of an unchanged selection go the short way; with a history of three steps every edit
// drops the oldest, and an edit after undos drops the redo branch. Each state comes back exactly.
TEST(KnownSelection, RepeatedEditsOfOneSelectionUndoAndRedoExactly) {
    KnownScene s;
    s.world()[2].selected = 1;
    s.clickFace(1, 2, {.shift = true});
    s.doc.entities[2].selected = 1;
    s.editor.history.setLimits(3, History::kMaxBytes);
    std::vector<std::string> texts{s.doc.saveToText()};
    const SelectionFlags flags = wholeMapFlags(s.doc);
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(s.edit());
        // The first edit reads the selection just changed; the later ones know it.
        EXPECT_EQ(s.editor.recordedFromKnown(), i > 0) << i;
        texts.push_back(s.doc.saveToText());
    }
    ASSERT_TRUE(s.editor.undo());
    ASSERT_TRUE(s.editor.undo());
    EXPECT_EQ(s.doc.saveToText(), texts[4]);
    texts.resize(5);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(s.edit());
        texts.push_back(s.doc.saveToText());
        EXPECT_TRUE(s.editor.knownHolds());
    }
    EXPECT_TRUE(s.editor.recordedFromKnown());
    for (size_t k = texts.size() - 1; k + 3 >= texts.size(); --k) {
        EXPECT_EQ(s.doc.saveToText(), texts[k]) << k;
        if (!s.editor.undo()) break;
        EXPECT_TRUE(wholeMapFlags(s.doc) == flags);
    }
    EXPECT_FALSE(s.editor.canUndo());
    while (s.editor.redo()) {}
    EXPECT_EQ(s.doc.saveToText(), texts.back());
    EXPECT_TRUE(wholeMapFlags(s.doc) == flags);
    EXPECT_TRUE(s.slotsBalanced());
}

// Edits that start from a known selection: those that change flagged objects in place are
// compared copy by copy, the others (delete, add, select, rebuild) the whole way.
struct BroadEdit {
    const char* name;
    std::function<void(KnownScene&)> select, edit;
    bool inPlace = false;
};

const BroadEdit kBroadEdits[] = {
    {"Delete", [](KnownScene&) {}, [](KnownScene& s) { s.selection.deleteSelected(); }},
    {"PasteAndSelect", [](KnownScene&) {},
     [](KnownScene& s) {
         ObjectSet clipboard;
         copySelection(s.doc, clipboard);
         s.selection.clearAll();
         clipboard.pasteInto(s.doc, 4, 4);
     }},
    {"MoveThenSelectAnother", [](KnownScene&) {},
     [](KnownScene& s) {
         moveSelection(s.selection, {0, 8, 0});
         s.selection.clearAll();
         s.world()[3].selected = 1;
     }},
    {"MoveMesh", [](KnownScene& s) { s.doc.world().meshes[0].selected = 1; },
     [](KnownScene& s) { moveSelection(s.selection, {0, 8, 0}); }, true},
    {"MovePatch", [](KnownScene& s) { s.doc.world().patches[0].selected = 1; },
     [](KnownScene& s) { moveSelection(s.selection, {0, 8, 0}); }, true},
    {"MoveEntity", [](KnownScene& s) { s.doc.entities[2].selected = 1; },
     [](KnownScene& s) { moveSelection(s.selection, {0, 8, 0}); }, true},
    {"RebuildFaces", [](KnownScene&) {},
     [](KnownScene& s) {
         std::vector<Face> faces = s.world()[0].faces;
         faces.pop_back();
         s.world()[0].faces = std::move(faces);
     }},
};

void PrintTo(const BroadEdit& edit, std::ostream* out) { *out << edit.name; }

class BroadEdits : public ::testing::TestWithParam<BroadEdit> {};

TEST_P(BroadEdits, UndoAndRedoExactly) {
    KnownScene s;
    GetParam().select(s);
    // Known from here on.
    s.editor.transaction("Bos", [] {});
    const std::string before = s.doc.saveToText();
    const SelectionFlags flagsBefore = wholeMapFlags(s.doc);
    s.editor.transaction("Adim", [&] { GetParam().edit(s); });
    EXPECT_EQ(s.editor.recordedFromKnown(), GetParam().inPlace);
    const std::string after = s.doc.saveToText();
    const SelectionFlags flagsAfter = wholeMapFlags(s.doc);
    EXPECT_TRUE(s.editor.knownHolds());
    ASSERT_NE(after, before);
    expectUndoRedo(s, before, flagsBefore, after, flagsAfter);
    // And the editor knows the selection for the edit after.
    s.editor.transaction("Bos", [] {});
    EXPECT_TRUE(s.editor.knownHolds());
}

INSTANTIATE_TEST_SUITE_P(Edits, BroadEdits, ::testing::ValuesIn(kBroadEdits),
                         [](const auto& info) { return std::string(info.param.name); });

// What the counters follow: flag values that change, and objects that are made, moved or ended;
// part lists are plain values.
TEST(RecordEpochs, CountFlagChangesAndObjectMoves) {
    Brush brush = box({0, 0, 0}, {64, 64, 64});
    RecordEpochs start = recordEpochs;
    brush.selected = 0;
    EXPECT_EQ(recordEpochs.flags, start.flags);
    brush.selected = 1;
    brush.selected = 1;
    EXPECT_EQ(recordEpochs.flags, start.flags + 1);
    EXPECT_EQ(recordEpochs.objects, start.objects);

    start = recordEpochs;
    Brush moved = std::move(brush);
    EXPECT_GT(recordEpochs.objects, start.objects);
    EXPECT_EQ(recordEpochs.flags, start.flags);

    Mesh mesh = quadMesh(0, 0, 32, 32, 0);
    start = recordEpochs;
    std::vector<MeshVertex> vertices = mesh.vertices;
    EXPECT_EQ(recordEpochs.objects, start.objects);
    MeshVertex selectedVertex = vertices[0];
    selectedVertex.selected = 1;
    EXPECT_EQ(recordEpochs.flags, start.flags + 1);
    vertices[1] = selectedVertex;
    EXPECT_EQ(recordEpochs.flags, start.flags + 2);
    vertices[1] = selectedVertex;
    EXPECT_EQ(recordEpochs.flags, start.flags + 2);
}

}  // namespace

namespace {

// Putting a brush's press state back makes, moves or ends no object the next move would have to
// find again: every move of the drag, and its release, is compared copy by copy.
TEST(KnownSelection, ADragOfABrushStaysOnTheKnownWay) {
    KnownScene s;
    const std::string before = s.doc.saveToText();
    s.editor.beginDrag("Tasima");
    for (int i = 1; i <= 4; ++i) s.editor.dragTo([&] { moveSelection(s.selection, {8.0f * i, 0, 0}); });
    ASSERT_TRUE(s.editor.endDrag());
    EXPECT_TRUE(s.editor.recordedFromKnown());
    EXPECT_TRUE(s.editor.knownHolds());
    ASSERT_TRUE(s.editor.undo());
    EXPECT_EQ(s.doc.saveToText(), before);
}

// A drag re-applies its move from the press state on every step; from a known selection each
// step puts back only the flagged objects. The release leaves one step equal to a single move.
TEST(KnownSelection, ADragIsOneStepEqualToOneMoveAndCancelPutsTheStartBack) {
    auto prepare = [](KnownScene& s) {
        s.clickFace(1, 2, {.shift = true});
        s.doc.entities[2].selected = 1;
        s.editor.transaction("Bos", [] {});
    };
    KnownScene reference;
    prepare(reference);
    ASSERT_TRUE(reference.editor.transaction("Tasima", [&] { moveSelection(reference.selection, {40, 0, 8}); }));

    KnownScene s;
    prepare(s);
    const std::string before = s.doc.saveToText();
    const SelectionFlags flags = wholeMapFlags(s.doc);
    const size_t steps = s.editor.history.size();
    s.editor.beginDrag("Tasima");
    for (int i = 1; i <= 5; ++i) {
        s.editor.dragTo([&] { moveSelection(s.selection, {8.0f * i, 0, 8}); });
        EXPECT_TRUE(wholeMapFlags(s.doc) == flags) << i;
    }
    ASSERT_TRUE(s.editor.endDrag());
    EXPECT_EQ(s.editor.history.size(), steps + 1);
    const std::string after = s.doc.saveToText();
    EXPECT_EQ(after, reference.doc.saveToText());
    EXPECT_TRUE(s.editor.knownHolds());
    expectUndoRedo(s, before, flags, after, flags);

    s.editor.transaction("Bos", [] {});
    s.editor.beginDrag("Tasima");
    for (int i = 1; i <= 3; ++i) s.editor.dragTo([&] { moveSelection(s.selection, {0, 16.0f * i, 0}); });
    s.editor.cancelDrag();
    EXPECT_EQ(s.doc.saveToText(), after);
    EXPECT_TRUE(wholeMapFlags(s.doc) == flags);
    EXPECT_TRUE(s.editor.knownHolds());
    EXPECT_EQ(s.editor.history.size(), steps + 1);
    EXPECT_TRUE(s.slotsBalanced());
}

}  // namespace

namespace {

// Undo and redo from known flags lower only those and the objects they put in. An object the
// history took out while it carried flags must not bring them back.
TEST(KnownSelection, UndoAndRedoFromKnownFlagsLeaveNoStaleFlag) {
    KnownScene s;
    const std::string before = s.doc.saveToText();
    ASSERT_TRUE(s.edit());
    const std::string after = s.doc.saveToText();
    const SelectionFlags flags = wholeMapFlags(s.doc);
    // A face of the moved brush is selected too when the undo takes the brush out.
    s.clickFace(0, 3, {.shift = true});
    ASSERT_TRUE(s.editor.undo());
    EXPECT_EQ(s.doc.saveToText(), before);
    s.editor.transaction("Bos", [] {});
    ASSERT_TRUE(s.editor.redo());
    EXPECT_EQ(s.doc.saveToText(), after);
    EXPECT_TRUE(wholeMapFlags(s.doc) == flags);
    EXPECT_TRUE(s.editor.knownHolds());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(s.editor.undo());
        EXPECT_EQ(s.doc.saveToText(), before);
        EXPECT_TRUE(wholeMapFlags(s.doc) == flags);
        EXPECT_TRUE(s.editor.knownHolds());
        ASSERT_TRUE(s.editor.redo());
        EXPECT_EQ(s.doc.saveToText(), after);
        EXPECT_TRUE(s.editor.knownHolds());
    }
    EXPECT_TRUE(s.slotsBalanced());
}

}  // namespace

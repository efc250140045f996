// Transactions, undo and redo: each kind of edit written out before, undone, redone.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "edit/BrushTools.h"
#include "edit/Carve.h"
#include "edit/Clip.h"
#include "edit/Clipboard.h"
#include "edit/Editor.h"
#include "edit/EntityLinking.h"
#include "edit/Transforms.h"
#include "test_selection_fixtures.h"

using namespace fixtures;

namespace {

// World: four boxes, a mesh and a patch; a light; a door made of two brushes.
struct EditScene : Scene {
    // Built from the base's doc and selection, which are initialised before this member and
    // destroyed after it.
    Editor editor{doc, selection};

    EditScene()
        : Scene(fourBoxes(), 0) {
        // After this call the world is entity 0, the light entity 1 and the door entity 2; the
        // edit cases below rely on these indices.
        addMeshPatchLightAndDoor(doc);
        // The world's faces were loaded by the scene.
        for (Brush& b : doc.entities[2].brushes) resolveFaceTextures(b);
    }
};

// Every texture slot the document holds was loaded once for it, and none was released twice.
bool slotsBalanced(const EditScene& s) {
    // Each face, mesh or patch that holds a slot counts as one load; for meshes and patches a
    // negative textureSlot means that none is held.
    int held = facesHoldingSlots(s.doc);
    for (const Entity& e : s.doc.entities) {
        for (const Mesh& m : e.meshes) held += m.textureSlot >= 0 ? 1 : 0;
        for (const Patch& p : e.patches) held += p.textureSlot >= 0 ? 1 : 0;
    }
    // Only the document's objects are counted, so the totals agree only if the copies kept for
    // undo and redo hold no loads of their own. A slot released too often is caught by
    // badReleases.
    return held == s.resolver.live() && s.resolver.badReleases == 0;
}

// Raises flags directly: brushes selected earlier stay selected, and the selection's counts are
// not updated here, which is why UndoRedo calls recount() afterwards.
void selectBrushes(EditScene& s, std::initializer_list<int> indices) {
    for (int i : indices) s.world()[i].selected = 1;
}

// One kind of edit for UndoRedo. select prepares the scene outside the transaction, so whatever it
// changes is part of the state that undo returns to; edit runs inside it.
struct EditCase {
    const char* name;
    std::function<void(EditScene&)> select;
    std::function<void(EditScene&)> edit;
    // Selection reach records the selected objects, which suits edits that stay within them. Edits
    // that change unselected brushes, such as carving or replacing a texture everywhere, need
    // Document.
    Editor::Reach reach = Editor::Reach::Selection;
};

class UndoRedo : public ::testing::TestWithParam<EditCase> {};

TEST_P(UndoRedo, UndoGivesBackTheTextAndSelectionBeforeRedoTheTextAfter) {
    const EditCase& c = GetParam();
    EditScene s;
    c.select(s);
    s.selection.recount();
    // Taken after select because a case may change the document there: the carve case adds its
    // cutter brush, and undo must bring back the map with that cutter still in it.
    const std::string before = s.doc.saveToText();
    // The flags are compared apart from the text, since a change of selection alone does not count
    // as a change of content.
    const SelectionFlags selectionBefore = SelectionFlags::capture(s.doc);
    const uint64_t revision = s.doc.revision();

    ASSERT_TRUE(s.editor.transaction(c.name, [&] { c.edit(s); }, c.reach));
    const std::string after = s.doc.saveToText();
    const SelectionFlags selectionAfter = SelectionFlags::capture(s.doc);
    ASSERT_NE(after, before) << "the edit changed nothing";
    EXPECT_NE(s.doc.revision(), revision);
    EXPECT_EQ(s.editor.undoCaption(), c.name);

    // The user selects something else before undoing: the step's own selection comes back.
    s.selection.clearAll();
    s.world()[3].selected = 1;
    ASSERT_TRUE(s.editor.undo());
    EXPECT_EQ(s.doc.saveToText(), before);
    EXPECT_TRUE(SelectionFlags::capture(s.doc) == selectionBefore);
    EXPECT_TRUE(slotsBalanced(s));
    // The whole edit has to be a single step, so one undo leaves nothing more to undo.
    EXPECT_FALSE(s.editor.canUndo());

    ASSERT_TRUE(s.editor.redo());
    EXPECT_EQ(s.doc.saveToText(), after);
    EXPECT_TRUE(SelectionFlags::capture(s.doc) == selectionAfter);
    EXPECT_TRUE(slotsBalanced(s));
    EXPECT_FALSE(s.editor.canRedo());

    // Twice round gives the same texts again.
    ASSERT_TRUE(s.editor.undo());
    EXPECT_EQ(s.doc.saveToText(), before);
    ASSERT_TRUE(s.editor.redo());
    EXPECT_EQ(s.doc.saveToText(), after);
}

// The names serve both as undo captions and, with other characters stripped, as test names, so
// they must stay distinct after the stripping.
const EditCase kEdits[] = {
    {"Tasima", [](EditScene& s) { selectBrushes(s, {1}); },
     [](EditScene& s) { moveSelection(s.selection, {8, 16, 0}); }},
    {"Dondurme", [](EditScene& s) { selectBrushes(s, {0, 2}); },
     [](EditScene& s) { rotateSelection(s.selection, 'Z', 0.6f); }},
    {"Tasima varlik", [](EditScene& s) { s.doc.entities[1].selected = 1; },
     [](EditScene& s) { moveSelection(s.selection, {0, 0, 32}); }},
    // Swap-removal moves unselected brushes into the holes: their order must come back.
    {"Silme", [](EditScene& s) { selectBrushes(s, {0, 2}); },
     [](EditScene& s) { s.selection.deleteSelected(); }},
    {"Silme varlik", [](EditScene& s) { s.doc.entities[1].selected = 1; },
     [](EditScene& s) { s.selection.deleteSelected(); }},
    {"Silme kapi", [](EditScene& s) { s.doc.entities[2].brushes[0].selected = 1; s.doc.entities[2].brushes[1].selected = 1; },
     [](EditScene& s) { s.selection.deleteSelected(); }},
    {"Silme model", [](EditScene& s) { s.doc.world().meshes[0].selected = 1; s.doc.world().patches[0].selected = 1; },
     [](EditScene& s) { s.selection.deleteSelected(); }},
    {"Yapistirma", [](EditScene& s) { selectBrushes(s, {1}); s.doc.entities[1].selected = 1; },
     [](EditScene& s) {
         ObjectSet clipboard;
         copySelection(s.doc, clipboard);
         // The originals are deselected first, and pasteInto selects what it adds, so the pasted
         // copies end up as the only selection and redo must restore exactly that.
         s.selection.clearAll();
         clipboard.pasteInto(s.doc, 4, 4);
     }},
    {"Entity'e baglama", [](EditScene& s) { selectBrushes(s, {0, 3}); },
     [](EditScene& s) {
         // linkToEntity is handed the prompt, so the keys for the new entity are put there before
         // the call.
         s.prompt.dialogKeys = {{"classname", "func_wall"}};
         linkToEntity(s.selection, s.prompt);
     }},
    {"Dunyaya baglama", [](EditScene& s) { s.doc.entities[2].brushes[1].selected = 1; },
     [](EditScene& s) { moveSelectionToWorld(s.selection); }},
    {"Anahtarlar", [](EditScene& s) { s.doc.entities[1].selected = 1; },
     [](EditScene& s) {
         Entity keys;
         keys.setKey("classname", "light");
         keys.setKey("light", "300");
         s.selection.applyKeys(keys);
     }},
    {"Dunya anahtarlari", [](EditScene&) {},
     [](EditScene& s) { s.doc.world().setKey("message", "yeni"); }},
    {"Oyma", [](EditScene& s) {
         s.world()[0].selected = 0;
         // The cutter is the only selected brush, while carving changes the brushes it overlaps.
         // These are not selected, hence the Document reach of this case.
         Brush& cutter = s.doc.world().addBrush(box({32, 32, 32}, {160, 48, 48}, "tex/cut"));
         cutter.selected = 1;
         resolveFaceTextures(cutter);
     },
     [](EditScene& s) { carveSelection(s.selection); }, Editor::Reach::Document},
    {"Oyuk", [](EditScene& s) { selectBrushes(s, {2}); },
     [](EditScene& s) { hollowSelection(s.selection, 8.0f); }},
    {"Kesme", [](EditScene& s) { selectBrushes(s, {1}); },
     [](EditScene& s) { clipSelection(s.selection, {160, -10, 0}, {160, 100, 0}, 2, CutSide::Both, s.prompt); }},
    {"Doku degistirme", [](EditScene&) {},
     [](EditScene& s) { s.doc.replaceTexture("tex/b0", "tex/z"); }, Editor::Reach::Document},
    {"Nokta tasima", [](EditScene& s) {
         // In this mode the move acts on single points. Only a mesh vertex and a patch point are
         // flagged here, so Selection reach also has to record the mesh and the patch that own
         // them.
         s.selection.kind = SelectionKind::Vertices;
         s.doc.world().meshes[0].vertices[1].selected = 1;
         s.doc.world().patches[0].points[4].selected = 1;
     },
     [](EditScene& s) { moveSelection(s.selection, {0, 0, 8}); }},
};

INSTANTIATE_TEST_SUITE_P(Edits, UndoRedo, ::testing::ValuesIn(kEdits), [](const auto& info) {
    // Test names may hold only letters, digits and underscores, so spaces and apostrophes are
    // dropped: "Entity'e baglama" becomes "Entityebaglama".
    std::string name;
    for (char ch : std::string(info.param.name))
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
    return name;
});

TEST(Editor, EditsWithoutContentChangeOrSelectionOnlyLeaveNoStep) {
    EditScene s;
    selectBrushes(s, {1});
    const uint64_t revision = s.doc.revision();
    // The same value written again, and an object rebuilt into what it was.
    std::string cls;
    ASSERT_TRUE(s.doc.world().getKey("classname", &cls));
    EXPECT_FALSE(s.editor.transaction("Anahtarlar", [&] { s.doc.world().setKey("classname", cls); }));
    // The brush is overwritten with an equal copy, so the transaction has to judge by comparing
    // contents, not by whether something was written.
    EXPECT_FALSE(s.editor.transaction("Tasima", [&] {
        const Brush copy = s.world()[1];
        s.world()[1] = copy;
    }));
    EXPECT_FALSE(s.editor.transaction("Secim", [&] { s.selection.clearAll(); s.world()[2].selected = 1; }));
    // None of the three calls moved the revision on, so writing a key's present value again does
    // not count as a change either.
    EXPECT_EQ(s.doc.revision(), revision);
    EXPECT_FALSE(s.editor.canUndo());
    EXPECT_FALSE(s.editor.undo());
    EXPECT_FALSE(s.editor.redo());
}

TEST(Editor, UndoThenANewEditDropsTheRedoSteps) {
    EditScene s;
    selectBrushes(s, {0});
    const std::string start = s.doc.saveToText();
    s.editor.transaction("Tasima", [&] { moveSelection(s.selection, {8, 0, 0}); });
    const std::string once = s.doc.saveToText();
    s.editor.transaction("Tasima", [&] { moveSelection(s.selection, {8, 0, 0}); });
    // One of the two moves is now waiting for redo. The deletion that follows replaces it, leaving
    // the first move and the deletion as the steps to undo.
    s.editor.undo();
    EXPECT_EQ(s.doc.saveToText(), once);
    s.editor.transaction("Silme", [&] { s.selection.deleteSelected(); });
    EXPECT_FALSE(s.editor.canRedo());
    EXPECT_EQ(s.editor.undoCaption(), "Silme");
    s.editor.undo();
    s.editor.undo();
    EXPECT_EQ(s.doc.saveToText(), start);
}

TEST(Editor, ADragIsOneStepReappliedFromItsStart) {
    EditScene s;
    selectBrushes(s, {1});
    const std::string start = s.doc.saveToText();
    // Keeps the state at the press, from which dragTo starts again on every move. If the four
    // scales built on each other, the result would be 1.5 * 0.7 * 1.3 * 2.0 = 2.73 instead of the
    // last factor, 2.
    s.editor.beginDrag("Boyutlandirma");
    // Each move scales the start state; the result must not depend on the moves before.
    for (float f : {1.5f, 0.7f, 1.3f, 2.0f}) s.editor.dragTo([&] { scaleSelection(s.selection, kAllAxes, {f, f, 1}); });
    // Moves during the drag add no step; the step appears only when endDrag closes it.
    EXPECT_FALSE(s.editor.canUndo());
    EXPECT_TRUE(s.editor.endDrag());
    const std::string dragged = s.doc.saveToText();

    // A second scene scaled once by the last factor gives the text that the drag must match.
    EditScene direct;
    selectBrushes(direct, {1});
    scaleSelection(direct.selection, kAllAxes, {2.0f, 2.0f, 1});
    EXPECT_EQ(dragged, direct.doc.saveToText());

    EXPECT_EQ(s.editor.history.size(), 1u);
    ASSERT_TRUE(s.editor.undo());
    EXPECT_EQ(s.doc.saveToText(), start);
    EXPECT_TRUE(slotsBalanced(s));
}

TEST(Editor, ACancelledDragPutsThePressStateBack) {
    EditScene s;
    selectBrushes(s, {1});
    const std::string start = s.doc.saveToText();
    s.editor.beginDrag("Tasima");
    s.editor.dragTo([&] { moveSelection(s.selection, {64, 0, 0}); });
    s.editor.cancelDrag();
    EXPECT_EQ(s.doc.saveToText(), start);
    EXPECT_FALSE(s.editor.canUndo());
}

TEST(Editor, AnEditReachingOutsideTheSelectionClearsTheHistoryInsteadOfRecordingAWrongStep) {
    EditScene s;
    selectBrushes(s, {0});
    s.editor.transaction("Tasima", [&] { moveSelection(s.selection, {8, 0, 0}); });
    ASSERT_TRUE(s.editor.canUndo());
    // Rebuilds an unselected brush's faces while the selection alone is recorded.
    EXPECT_TRUE(s.editor.transaction("Yanlis", [&] { s.world()[2] = box({0, 0, 0}, {8, 8, 8}); }));
    // The change is still reported as made, but the earlier move is dropped along with it: older
    // steps would otherwise be undone over a brush whose previous state was never recorded.
    EXPECT_FALSE(s.editor.canUndo());
}

TEST(Editor, NestedTransactionsMakeOneStep) {
    EditScene s;
    selectBrushes(s, {0});
    s.editor.transaction("Yapistirma", [&] {
        s.editor.transaction("Tasima", [&] { moveSelection(s.selection, {8, 0, 0}); });
        moveSelection(s.selection, {0, 8, 0});
    });
    EXPECT_EQ(s.editor.history.size(), 1u);
    // The outermost transaction gives the step its caption; the inner one only adds its change to
    // it.
    EXPECT_EQ(s.editor.undoCaption(), "Yapistirma");
}

TEST(Editor, AnEditThatThrowsLeavesNoOpenTransactionBehind) {
    EditScene s;
    selectBrushes(s, {0});
    s.editor.transaction("Tasima", [&] { moveSelection(s.selection, {8, 0, 0}); });
    EXPECT_THROW(s.editor.transaction("Yarim", [&] {
        moveSelection(s.selection, {8, 0, 0});
        throw std::runtime_error("stopped");
    }),
                 std::runtime_error);
    // The half-done edit cannot be undone soundly, so nothing older can either.
    EXPECT_FALSE(s.editor.canUndo());
    // Had the throw left its transaction open, this one would count as nested and add no step. A
    // history size of 1 shows that it was recorded by itself.
    EXPECT_TRUE(s.editor.transaction("Tasima", [&] { moveSelection(s.selection, {8, 0, 0}); }));
    EXPECT_EQ(s.editor.history.size(), 1u);
}

TEST(Editor, AnEditRunInsideADragMoveJoinsTheDrag) {
    EditScene s;
    selectBrushes(s, {1});
    s.editor.beginDrag("Tasima");
    s.editor.dragTo([&] { s.editor.transaction("Ic", [&] { moveSelection(s.selection, {16, 0, 0}); }); });
    // The end of the inner transaction must not close the drag around it.
    EXPECT_TRUE(s.editor.dragging());
    EXPECT_TRUE(s.editor.endDrag());
    EXPECT_EQ(s.editor.history.size(), 1u);
    EXPECT_EQ(s.editor.undoCaption(), "Tasima");
}

TEST(History, ALongSessionOfSmallEditsStaysUndoableToItsStart) {
    EditScene s;
    const std::string start = s.doc.saveToText();
    // Each step moves one brush (a different one in turn) and leaves the others alone.
    for (int i = 0; i < 600; ++i) {
        s.selection.clearAll();
        // One brush is flagged per step, so the steps stay small and all 600 fit within the
        // default limits. If the oldest were dropped, undo could not get back to the start.
        s.world()[static_cast<size_t>(i % 4)].selected = 1;
        ASSERT_TRUE(s.editor.transaction("Tasima", [&] { moveSelection(s.selection, {1, 2, 0}); }));
    }
    EXPECT_EQ(s.editor.history.size(), 600u);
    // A step holds one brush, not the map.
    EXPECT_LT(s.editor.history.bytes(), 600u * 16 * 1024);
    int undone = 0;
    while (s.editor.undo()) ++undone;
    EXPECT_EQ(undone, 600);
    EXPECT_EQ(s.doc.saveToText(), start);
    EXPECT_TRUE(slotsBalanced(s));
}

TEST(History, KeepsTheNewestStepsWithinItsLimits) {
    EditScene s;
    selectBrushes(s, {0});
    s.editor.history.setLimits(3, History::kMaxBytes);
    // texts[i] is the document after i moves, with texts[0] the untouched start.
    std::vector<std::string> texts{s.doc.saveToText()};
    for (int i = 0; i < 5; ++i) {
        s.editor.transaction("Tasima", [&] { moveSelection(s.selection, {8, 0, 0}); });
        texts.push_back(s.doc.saveToText());
    }
    EXPECT_EQ(s.editor.history.size(), 3u);
    int undone = 0;
    while (s.editor.undo()) ++undone;
    EXPECT_EQ(undone, 3);
    // Five moves with room for three steps: the first two can no longer be undone, so undoing
    // stops at the state after move 2.
    EXPECT_EQ(s.doc.saveToText(), texts[2]);

    // A byte budget below one step keeps one step only; with every step undone that is the
    // next redo, so redo still reaches the state after it.
    s.editor.history.setLimits(History::kMaxSteps, 1);
    EXPECT_EQ(s.editor.history.size(), 1u);
    EXPECT_TRUE(s.editor.redo());
    // The kept step leads from texts[2] to texts[3]. The steps to texts[4] and texts[5] were
    // trimmed, so a further redo fails.
    EXPECT_EQ(s.doc.saveToText(), texts[3]);
    EXPECT_FALSE(s.editor.redo());

    // With steps done, trimming drops the oldest done ones and keeps the newest.
    s.editor.history.setLimits(History::kMaxSteps, History::kMaxBytes);
    // With the step just redone there are now four done steps, and the limit of 2 below drops the
    // older two.
    for (int i = 0; i < 3; ++i) s.editor.transaction("Tasima", [&] { moveSelection(s.selection, {8, 0, 0}); });
    const std::string newest = s.doc.saveToText();
    s.editor.history.setLimits(2, History::kMaxBytes);
    EXPECT_EQ(s.editor.history.size(), 2u);
    EXPECT_TRUE(s.editor.undo());
    EXPECT_TRUE(s.editor.undo());
    EXPECT_FALSE(s.editor.undo());
    EXPECT_TRUE(s.editor.redo());
    EXPECT_TRUE(s.editor.redo());
    EXPECT_EQ(s.doc.saveToText(), newest);
}

}  // namespace

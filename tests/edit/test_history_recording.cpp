// What recording relies on besides the document: the brushes' face marks, and the objects of
// dropped steps reused for later copies.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/TextureResolver.h"
#include "edit/Clipboard.h"
#include "edit/Editor.h"
#include "edit/TextureAlign.h"
#include "edit/Transforms.h"
#include "test_selection_fixtures.h"

using namespace fixtures;

namespace {

struct MarkScene : Scene {
    Editor editor{doc, selection};

    MarkScene()
        : Scene(fourBoxes(), 0) {
        // The editor has recorded once, so it trusts the marks it left from here on.
        editor.transaction("Bos", [] {});
    }

    void clickFace(int brush, int face, const Modifiers& modifiers) { clickWorldFace(selection, brush, face, modifiers); }
};

// Every selected face of the map, read face by face without the marks.
using FacePlace = std::tuple<size_t, size_t, size_t>;
std::vector<FacePlace> selectedFaces(const MapDocument& doc) {
    std::vector<FacePlace> faces;
    for (size_t e = 0; e < doc.entities.size(); ++e)
        for (size_t b = 0; b < doc.entities[e].brushes.size(); ++b)
            for (size_t f = 0; f < doc.entities[e].brushes[b].faces.size(); ++f)
                if (doc.entities[e].brushes[b].faces[f].selected) faces.emplace_back(e, b, f);
    return faces;
}

// No brush holds a selected face without its mark.
bool marksCoverFaces(const MapDocument& doc) {
    for (const Entity& e : doc.entities)
        for (const Brush& b : e.brushes)
            for (const Face& f : b.faces)
                if (f.selected && !b.faceFlagged) return false;
    return true;
}

struct FacePath {
    const char* name;
    std::function<void(MarkScene&)> select;  // leaves some faces selected
    bool marks = true;                       // raises the marks itself
};

const FacePath kFacePaths[] = {
    {"ClickAdds", [](MarkScene& s) { s.clickFace(1, 2, {.shift = true}); }},
    {"ClickReplaces",
     [](MarkScene& s) {
         s.clickFace(0, 1, {});
         s.clickFace(2, 4, {});
     }},
    {"FacesFromBrushes",
     [](MarkScene& s) {
         s.world()[3].selected = 1;
         s.selection.facesFromBrushes();
     }},
    // A flag raised by hand: the selection's revision tells the editor to look again.
    {"SetDirectly",
     [](MarkScene& s) {
         s.world()[2].faces[0].selected = 1;
         s.doc.touchSelection();
     },
     false},
    // An undo puts back faces selected before its step.
    {"Undo",
     [](MarkScene& s) {
         s.clickFace(1, 3, {});
         s.editor.transaction("Ters", [&] { flipVSelection(s.doc, FaceScope::SelectedFaces); });
         s.selection.clearFaces();
         s.editor.undo();
     }},
    // An edit that builds a brush out of selected faces and leaves its mark down.
    {"EditBuildsSelectedFaces",
     [](MarkScene& s) {
         s.editor.transaction("Ekleme", [&] {
             Brush b = box({512, 0, 0}, {576, 64, 64}, "tex/e");
             for (Face& f : b.faces) f.selected = 1;
             b.faceFlagged = 0;
             s.doc.world().addBrush(b);
         });
     }},
};

void PrintTo(const FacePath& path, std::ostream* out) { *out << path.name; }

class FaceMarks : public ::testing::TestWithParam<FacePath> {};

// The texture edit changes the selected faces only; a brush the recording missed would keep its
// flipped texture after the undo.
TEST_P(FaceMarks, AnEditOfTheSelectedFacesUndoesExactly) {
    MarkScene s;
    GetParam().select(s);
    const std::string before = s.doc.saveToText();
    const std::vector<FacePlace> facesBefore = selectedFaces(s.doc);
    ASSERT_FALSE(facesBefore.empty());
    if (GetParam().marks) {
        EXPECT_TRUE(marksCoverFaces(s.doc));
    }

    ASSERT_TRUE(s.editor.transaction("Ters", [&] { flipUSelection(s.doc, FaceScope::SelectedFaces); }));
    EXPECT_TRUE(marksCoverFaces(s.doc));
    EXPECT_EQ(selectedFaces(s.doc), facesBefore);
    const std::string after = s.doc.saveToText();
    ASSERT_NE(after, before);

    s.selection.clearFaces();
    ASSERT_TRUE(s.editor.undo());
    EXPECT_EQ(s.doc.saveToText(), before);
    EXPECT_EQ(selectedFaces(s.doc), facesBefore);
    EXPECT_TRUE(marksCoverFaces(s.doc));
    ASSERT_TRUE(s.editor.redo());
    EXPECT_EQ(s.doc.saveToText(), after);
    EXPECT_EQ(selectedFaces(s.doc), facesBefore);
}

INSTANTIATE_TEST_SUITE_P(Paths, FaceMarks, ::testing::ValuesIn(kFacePaths),
                         [](const auto& info) { return std::string(info.param.name); });

// With a short history every step drops an older one, whose objects later copies are made in.
// Brushes of other shapes and texture names than the spare ones must still come back exactly.
TEST(History, StepsCopiedIntoReusedObjectsUndoExactly) {
    MarkScene s;
    TextureResolver& resolver = textureResolver();
    resolver.release(s.world()[1].faces.back().textureSlot);
    s.world()[1].faces.pop_back();
    Face extra = s.world()[2].faces.front();
    extra.textureSlot = resolver.load(extra.texture.texturePath);
    s.world()[2].faces.push_back(extra);
    Face& renamed = s.world()[3].faces[2];
    resolver.release(renamed.textureSlot);
    renamed.texture.textureName = renamed.texture.texturePath = "tex/a/much/longer/texture/name/than/the/others";
    renamed.textureSlot = resolver.load(renamed.texture.texturePath);
    s.editor.history.setLimits(3, History::kMaxBytes);
    ASSERT_TRUE(s.slotsBalanced());
    std::vector<std::string> texts{s.doc.saveToText()};
    for (int i = 0; i < 12; ++i) {
        s.selection.clearAll();
        s.world()[static_cast<size_t>(i * 3 % 4)].selected = 1;
        if (i % 5 == 4) s.world()[static_cast<size_t>(i % 4)].selected = 1;
        ASSERT_TRUE(s.editor.transaction("Tasima", [&] { moveSelection(s.selection, {8, 0, 4}); }));
        texts.push_back(s.doc.saveToText());
    }
    EXPECT_GT(s.editor.history.spareBytes(), 0u);
    for (size_t undone = 1; undone <= 3; ++undone) {
        ASSERT_TRUE(s.editor.undo());
        EXPECT_EQ(s.doc.saveToText(), texts[texts.size() - 1 - undone]);
    }
    EXPECT_FALSE(s.editor.canUndo());
    while (s.editor.redo()) {}
    EXPECT_EQ(s.doc.saveToText(), texts.back());
    EXPECT_TRUE(s.slotsBalanced());
}

// A copy made over a dropped step's brush equals its source in every field, the compiler's work
// fields and the selection flags included, whatever the spare held before.
TEST(History, CopiesOverSpareBrushesEqualTheirSource) {
    Brush source = box({0, 0, 0}, {64, 32, 16}, "tex/source");
    source.selected = 1;
    source.cutter = 1;
    for (size_t i = 0; i < source.faces.size(); ++i) {
        Face& f = source.faces[i];
        f.lightmapCoords.assign(f.points.size(), TexPair{0.5f, static_cast<float>(i)});
        f.detailColours.assign(f.points.size(), Vector3{1, 0, static_cast<float>(i)});
        f.texture.surface = i % 2 ? "lite 200" : "";
        f.texture.flags = static_cast<int32_t>(i);
        f.selected = i == 2;
        f.faceNumber = static_cast<int>(i) + 7;
        f.lightmapNumber = 3;
        f.workFlag1 = 1;
        f.inWorldEntity = 1;
    }
    source.faceFlagged = 1;

    auto moved = [&] {
        Brush b = source;
        for (Face& f : b.faces)
            for (Vector3& p : f.points) p.x += 8;
        b.selected = 0;
        b.faces[2].selected = 0;
        b.faces[0].texture.uOffset = 5;
        return b;
    };
    auto fewerFaces = [&] {
        Brush b = source;
        b.faces.pop_back();
        return b;
    };
    auto otherLists = [&] {
        Brush b = box({8, 8, 8}, {16, 16, 16}, "tex/a/much/longer/texture/name/than/the/source");
        b.faces[1].points.push_back({1, 2, 3});
        b.faces[3].texCoords.clear();
        b.faces[4].texture.surface = "a surface text long enough to live on the heap";
        return b;
    };
    const std::vector<std::pair<const char*, Brush>> spares{
        {"TheSameBrushMoved", moved()},
        {"FewerFaces", fewerFaces()},
        {"OtherTextsAndListLengths", otherLists()},
        {"Empty", Brush{}},
    };
    for (const auto& [name, spare] : spares) {
        History history;
        std::vector<Brush> kept{spare};
        history.recycle(kept);
        ASSERT_GT(history.spareBytes(), 0u) << name;
        const Brush copy = history.copyOf(source);
        EXPECT_EQ(history.spareBytes(), 0u) << name;
        EXPECT_TRUE(copy == source) << name;
    }
}

// At a depth of two, every step is made of the buffers of one dropped before it, whatever kind
// of edit that one was. Between transactions that keep the selection, the editor takes the world's
// keys and the loose vertices the last one left as known: an edit that changed them must not
// leave the next step recording the old ones. Checked edits are undone and redone on the way
// (which the editor follows too).
TEST(History, EditsOfEveryKindOverReusedStepsUndoExactly) {
    MarkScene s;
    s.editor.history.setLimits(2, History::kMaxBytes);
    auto move = [&] { moveSelection(s.selection, {8, 0, 0}); };
    struct Edit {
        int select;  // the brush selected first; -1 keeps the selection
        std::function<void()> edit;
        bool check;
    };
    const std::vector<Edit> edits{
        {0,
         [&] {
             s.doc.world().setKey("message", "first");
             move();
         },
         false},
        {-1, move, true},
        {-1, [&] { s.doc.looseVertices.addVertex({-64, -64, 0}); }, false},
        {-1, move, true},
        {-1, [&] { s.doc.world().setKey("message", "second"); }, true},
        {-1, move, false},
        {3, [&] { s.selection.deleteSelected(); }, false},
        {0, move, true},
    };
    std::vector<std::string> texts{s.doc.saveToText()};
    for (size_t i = 0; i < edits.size(); ++i) {
        if (edits[i].select >= 0) {
            s.selection.clearAll();
            s.world()[static_cast<size_t>(edits[i].select)].selected = 1;
        }
        ASSERT_TRUE(s.editor.transaction("Adim", edits[i].edit)) << i;
        texts.push_back(s.doc.saveToText());
        if (!edits[i].check) continue;
        ASSERT_TRUE(s.editor.undo()) << i;
        EXPECT_EQ(s.doc.saveToText(), texts[i]) << i;
        ASSERT_TRUE(s.editor.redo()) << i;
        EXPECT_EQ(s.doc.saveToText(), texts[i + 1]) << i;
    }
    // A new edit over an undone one drops it; its buffers are used again at once.
    ASSERT_TRUE(s.editor.undo());
    ASSERT_TRUE(s.editor.transaction("Adim", [&] { s.doc.world().setKey("message", "third"); }));
    texts.back() = s.doc.saveToText();
    ASSERT_TRUE(s.editor.transaction("Adim", move));
    texts.push_back(s.doc.saveToText());
    for (size_t k = texts.size() - 1; k > texts.size() - 3; --k) {
        EXPECT_EQ(s.doc.saveToText(), texts[k]) << k;
        ASSERT_TRUE(s.editor.undo()) << k;
    }
    EXPECT_EQ(s.doc.saveToText(), texts[texts.size() - 3]);
    EXPECT_FALSE(s.editor.canUndo());
    while (s.editor.redo()) {}
    EXPECT_EQ(s.doc.saveToText(), texts.back());
    EXPECT_TRUE(s.slotsBalanced());
}

// One editor records edits that grow and shrink the world's list and the entity table, so each
// transaction reuses buffers sized for another length; an undone step dropped by a new edit
// gives its objects for reuse too.
TEST(History, RecordingsOfListsThatGrowAndShrinkUndoExactly) {
    MarkScene s;
    s.doc.appendEntity(pointEntity("light", {16, 16, 400}));
    std::vector<std::string> texts{s.doc.saveToText()};
    struct Edit {
        std::function<void()> select, edit;
    };
    const std::vector<Edit> edits{
        {[&] {
             s.world()[0].selected = s.world()[2].selected = 1;
             s.doc.entities[1].selected = 1;
         },
         [&] {
             ObjectSet clipboard;
             copySelection(s.doc, clipboard);
             s.selection.clearAll();
             clipboard.pasteInto(s.doc, 4, 4);
         }},
        // The pasted objects are the selection.
        {[] {}, [&] { s.selection.deleteSelected(); }},
        {[&] { s.world()[1].selected = s.world()[3].selected = 1; }, [&] { s.selection.deleteSelected(); }},
        {[&] { s.world()[0].selected = 1; }, [&] { moveSelection(s.selection, {0, 8, 0}); }},
    };
    for (size_t i = 0; i < edits.size(); ++i) {
        if (i > 1) s.selection.clearAll();
        edits[i].select();
        ASSERT_TRUE(s.editor.transaction("Adim", edits[i].edit)) << i;
        texts.push_back(s.doc.saveToText());
    }
    EXPECT_EQ(s.editor.history.size(), edits.size());
    // Undo two, then a new edit drops them.
    ASSERT_TRUE(s.editor.undo());
    EXPECT_EQ(s.doc.saveToText(), texts[3]);
    ASSERT_TRUE(s.editor.undo());
    EXPECT_EQ(s.doc.saveToText(), texts[2]);
    s.selection.clearAll();
    s.world()[0].selected = 1;
    ASSERT_TRUE(s.editor.transaction("Tasima", [&] { moveSelection(s.selection, {0, 0, 16}); }));
    texts.resize(3);
    texts.push_back(s.doc.saveToText());
    for (size_t k = texts.size() - 1; k > 0; --k) {
        EXPECT_EQ(s.doc.saveToText(), texts[k]) << k;
        ASSERT_TRUE(s.editor.undo());
    }
    EXPECT_EQ(s.doc.saveToText(), texts[0]);
    EXPECT_TRUE(s.slotsBalanced());
}

}  // namespace

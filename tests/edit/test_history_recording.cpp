// What recording relies on besides the document: the brushes' face marks, and the objects of
// dropped steps reused for later copies.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <tuple>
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

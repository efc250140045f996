/*
 * Runs the smoothing, detail, entity-linking and move-to-world tools on small scenes and checks
 * the document they leave behind; the size question is tested with a prompt alone. A scene test
 * sets selected flags, queues prompt answers, runs the tool, then reads brushes, keys, prompt
 * records and slot counts. Equal saveToText() output before and after shows that a refused or
 * cancelled operation changed nothing. The last test sends degenerate brushes through six tools
 * and reloads the saved result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "brushtools_fixtures.h"
#include "edit/BrushTools.h"
#include "edit/Carve.h"
#include "edit/Clip.h"
#include "edit/EntityLinking.h"
#include "edit/Smooth.h"

using namespace fixtures;

namespace {

const Vector3 kCubeMin{-32, -32, -32}, kCubeMax{32, 32, 32};

// The cuts must leave part of each original side. On the side x = 32, the plane leaning towards +y
// cuts at x + y = 41.4, so y still runs to about 9.4; hence 6 + 12 faces. The second brush is not
// selected and must keep its six.
TEST(Smooth, CutsEveryEdgeOfACubeDepthUnitsInside) {
    Scene s({box(kCubeMin, kCubeMax), box({100, 100, 100}, {116, 116, 116}, "tex/other")});
    s.world()[0].colour = {0.5f, 0.5f, 0.5f};
    smoothSelection(s.selection, 16.0f);
    ASSERT_EQ(s.world().size(), 2u);
    const Brush& b = s.world()[0];
    EXPECT_EQ(b.faces.size(), 6u + 12u);
    EXPECT_EQ(b.selected, 1);
    EXPECT_EQ(b.colour, Vector3(0.5f, 0.5f, 0.5f));
    // Each edge plane leans from the centre towards the edge, 16 units inside it.
    const float edgeDistance = 64.0f / std::sqrt(2.0f) - 16.0f;
    // Two components of this size make a unit normal. Three axis pairs with four sign pairs give
    // the 12 edges. An edge lies 32 * sqrt(2) = 45.25 from the centre, so edgeDistance is 29.25.
    const float r = 1.0f / std::sqrt(2.0f);
    for (int a = 0; a < 3; ++a)
        for (int c = a + 1; c < 3; ++c)
            for (float sa : {-r, r})
                for (float sc : {-r, r}) {
                    Vector3 n;
                    n[a] = sa;
                    n[c] = sc;
                    EXPECT_TRUE(hasFaceOnPlane(b, n, edgeDistance)) << a << c << sa << sc;
                    // A face on the plane does not prove a full cut, so each remaining point must
                    // also lie behind it.
                    for (const Face& f : b.faces)
                        for (const Vector3& p : f.points) EXPECT_LE(dot(p, n), edgeDistance + 0.01f);
                }
    for (const Face& f : b.faces) {
        // The absolute components of the normal add up to 1 for an original side and to 1.41 for
        // an edge plane.
        const bool bevel = std::fabs(f.normal.x) + std::fabs(f.normal.y) + std::fabs(f.normal.z) > 1.1f;
        if (bevel) {
            EXPECT_EQ(f.texture.textureName, "tex/wall0");
        }
    }
    EXPECT_EQ(s.findByTexture("tex/other0")->faces.size(), 6u);
    EXPECT_TRUE(s.slotsBalanced());
}

// Depth 0 puts the planes through the edges and -4 puts them outside, so nothing is cut. At 64
// they lie at 45.25 - 64 = -18.75, past the centre, and would leave no volume. NaN compares false
// with everything, so a test for depth <= 0 alone would let it through.
TEST(Smooth, DepthsThatCutNothingOrEverythingLeaveTheBrush) {
    const float depths[] = {0.0f, -4.0f, 64.0f, std::nanf("")};
    for (float d : depths) {
        Scene s({box(kCubeMin, kCubeMax)});
        const std::string before = s.doc.saveToText();
        smoothSelection(s.selection, d);
        EXPECT_EQ(s.doc.saveToText(), before) << d;
        EXPECT_EQ(s.selection.brushCount, 1) << d;
        EXPECT_TRUE(s.slotsBalanced()) << d;
    }
}

TEST(DetailFlag, SetsAndClearsOnlyTheSelectedBrushes) {
    Scene s({box(kCubeMin, kCubeMax), box({100, 100, 100}, {116, 116, 116})});
    setDetailSelection(s.doc, true);
    EXPECT_TRUE(s.world()[0].isDetail());
    EXPECT_FALSE(s.world()[1].isDetail());
    for (const Face& f : s.world()[1].faces) EXPECT_FALSE(f.texture.isDetail());
    setDetailSelection(s.doc, false);
    for (const Face& f : s.world()[0].faces) EXPECT_FALSE(f.texture.isDetail());
}

TEST(CutSize, ChoiceIsReadAsAPositiveWholeNumber) {
    struct Case {
        std::optional<std::string> chosen;
        std::optional<int> result;
    };
    // The whole string has to be a number above zero: "12x" is refused although it starts with
    // digits. A cancelled dialog gives the same nullopt as a bad entry, so the caller cannot tell
    // them apart.
    const Case cases[] = {
        {"16", 16}, {"64", 64}, {"2", 2}, {std::nullopt, std::nullopt}, {"0", std::nullopt},
        {"-8", std::nullopt}, {"abc", std::nullopt}, {"12x", std::nullopt}, {"", std::nullopt},
    };
    for (const Case& c : cases) {
        ScriptedPrompt prompt;
        prompt.choice = c.chosen;
        EXPECT_EQ(askCutSize(prompt, kHollowSizeLabel), c.result) << c.chosen.value_or("<cancel>");
        EXPECT_EQ(prompt.choiceLabel, "Duvar buyuklugu:");
        const std::vector<std::string> sizes = {"2", "4", "8", "12", "16", "24", "32", "40", "48", "64"};
        EXPECT_EQ(prompt.choiceList, sizes);
        ASSERT_LT(prompt.choicePreselected, prompt.choiceList.size());
        EXPECT_EQ(prompt.choiceList[prompt.choicePreselected], "16");
    }
}

// ---- moving objects between entities ----------------------------------------------------------

Entity brushEntity(const char* cls, const Vector3& at, bool withOrigin = false) {
    // Key order matters: the dialog test compares classname and target by position and expects
    // origin to be left out.
    Entity e;
    e.setKey("classname", cls);
    e.setKey("target", "t1");
    if (withOrigin) e.setKey("origin", "1 2 3");
    e.addBrush(box(at, at + Vector3{16, 16, 16}, std::string("tex/") + cls));
    return e;
}

// World: two brushes and a patch; entity 1 "func_door" (with an origin key), entity 2 "func_wall".
struct LinkScene : Scene {
    // The 0 leaves nothing selected; each test sets its own flags. box() appends the face number,
    // so the first faces are "tex/w00" and "tex/w10", the names the tests look for.
    LinkScene() : Scene({box(kCubeMin, kCubeMax, "tex/w0"), box({100, 0, 0}, {116, 16, 16}, "tex/w1")}, 0) {
        // Scene's constructor has already run loadAll, so the objects added here do not pass
        // through it.
        doc.world().addPatch(flatPatch(300));
        doc.appendEntity(brushEntity("func_door", {200, 0, 0}, true));
        doc.appendEntity(brushEntity("func_wall", {400, 0, 0}));
    }
    Entity& door() { return doc.entities[1]; }
    Entity& wall() { return doc.entities[2]; }
};

TEST(LinkToEntity, RefusesNothingSelectedAndObjectsOfSeveralEntities) {
    struct Case {
        const char* name;
        bool worldBrush, doorBrush, wallBrush;
        const char* message;  // nullptr: no message
    };
    // Two entities are refused before the question is asked, whether or not a world brush is
    // selected too. One entity with nothing from the world is no error: there is nothing to move,
    // so the tool ends silently.
    const Case cases[] = {
        {"nothing", false, false, false, "Hic bi brush secili degil"},
        {"two entities", false, true, true, "Birden fazla brush entity secili"},
        {"two entities and the world", true, true, true, "Birden fazla brush entity secili"},
        {"one entity only", false, true, false, nullptr},
    };
    for (const Case& c : cases) {
        LinkScene s;
        // No recount() follows these flags, so the tool cannot rely on counts taken when the scene
        // was built.
        s.world()[0].selected = c.worldBrush;
        s.door().brushes[0].selected = c.doorBrush;
        s.wall().brushes[0].selected = c.wallBrush;
        const std::string before = s.doc.saveToText();
        linkToEntity(s.selection, s.prompt);
        EXPECT_EQ(s.doc.saveToText(), before) << c.name;
        EXPECT_TRUE(s.prompt.questions.empty()) << c.name;
        EXPECT_EQ(s.prompt.dialogs, 0) << c.name;
        if (!c.message) {
            EXPECT_TRUE(s.prompt.messages.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(s.prompt.messages.size(), 1u) << c.name;
        EXPECT_EQ(s.prompt.messages[0].text, c.message);
        EXPECT_EQ(s.prompt.messages[0].caption, "");
    }
}

TEST(LinkToEntity, YesMovesTheWorldSelectionIntoTheSelectedEntity) {
    LinkScene s;
    s.world()[0].selected = 1;
    s.doc.world().patches[0].selected = 1;
    s.door().brushes[0].selected = 1;
    // The prompt answers No once its queue is empty, so without this line the test would take the
    // new-entity path.
    s.prompt.answers = {true};
    linkToEntity(s.selection, s.prompt);
    ASSERT_EQ(s.prompt.questions.size(), 1u);
    EXPECT_EQ(s.prompt.questions[0],
              "-Secili brush'i secili entity'e baglamak icin Evet\n-Yeni bir entity olusturmak icin Hayir");
    EXPECT_EQ(s.prompt.dialogs, 0);
    EXPECT_EQ(s.world().size(), 1u);
    EXPECT_EQ(s.world()[0].faces[0].texture.textureName, "tex/w10");
    EXPECT_TRUE(s.doc.world().patches.empty());
    ASSERT_EQ(s.door().brushes.size(), 2u);
    // The search covers every entity; with the count of two in the door it shows that the brush
    // arrived and was not dropped.
    EXPECT_NE(s.findByTexture("tex/w00"), nullptr);
    for (const Brush& b : s.door().brushes) EXPECT_EQ(b.selected, 1);
    ASSERT_EQ(s.door().patches.size(), 1u);
    EXPECT_FALSE(s.door().patches[0].mesh.triangles.empty());  // tessellated again
    EXPECT_EQ(s.doc.entities.size(), 3u);
}

TEST(LinkToEntity, NoMakesANewEntityFromTheDialogWithEverySelectedObject) {
    LinkScene s;
    s.world()[0].selected = 1;
    s.door().brushes[0].selected = 1;
    s.prompt.answers = {false};
    // On OK these replace the whole key list, so the new entity's class comes from here and not
    // from the door.
    s.prompt.dialogKeys = {{"classname", "func_group"}, {"target", "t1"}};
    linkToEntity(s.selection, s.prompt);
    EXPECT_EQ(s.prompt.dialogs, 1);
    // The dialog starts from the selected entity's keys, without its origin, in their order.
    const std::vector<std::pair<std::string, std::string>> expectedStart = {{"classname", "func_door"}, {"target", "t1"}};
    ASSERT_EQ(s.prompt.dialogStartKeys.size(), expectedStart.size());
    for (size_t i = 0; i < expectedStart.size(); ++i) {
        EXPECT_EQ(s.prompt.dialogStartKeys[i].key, expectedStart[i].first);
        EXPECT_EQ(s.prompt.dialogStartKeys[i].value, expectedStart[i].second);
    }
    ASSERT_EQ(s.doc.entities.size(), 4u);
    const Entity& created = s.doc.entities[3];
    EXPECT_EQ(created.className(), "func_group");
    ASSERT_EQ(created.brushes.size(), 2u);
    for (const Brush& b : created.brushes) EXPECT_EQ(b.selected, 1);
    EXPECT_EQ(s.world().size(), 1u);
    EXPECT_TRUE(s.door().brushes.empty());  // emptied, but not removed here
    EXPECT_EQ(s.door().className(), "func_door");
}

TEST(LinkToEntity, WorldOnlyAsksTheDialogAndCancelChangesNothing) {
    // With no entity brush selected there is no question to ask and there are no keys to start
    // from, so the dialog opens at once and empty.
    for (bool ok : {false, true}) {
        LinkScene s;
        s.world()[1].selected = 1;
        s.doc.world().patches[0].selected = 1;
        s.prompt.dialogOk = ok;
        s.prompt.dialogKeys = {{"classname", "func_wall"}};
        const std::string before = s.doc.saveToText();
        linkToEntity(s.selection, s.prompt);
        EXPECT_TRUE(s.prompt.questions.empty());
        EXPECT_EQ(s.prompt.dialogs, 1);
        EXPECT_TRUE(s.prompt.dialogStartKeys.empty());
        if (!ok) {
            EXPECT_EQ(s.doc.saveToText(), before);
            continue;
        }
        ASSERT_EQ(s.doc.entities.size(), 4u);
        EXPECT_EQ(s.doc.entities[3].brushes.size(), 1u);
        ASSERT_EQ(s.doc.entities[3].patches.size(), 1u);
        EXPECT_FALSE(s.doc.entities[3].patches[0].mesh.triangles.empty());
        EXPECT_EQ(s.world().size(), 1u);
    }
}

TEST(LinkToEntity, FullEntityTableLosesNothing) {
    LinkScene s;
    Entity filler;
    filler.setKey("classname", "info_null");
    filler.setKey("origin", "0 0 0");
    while (s.doc.entities.size() < MapDocument::kMaxEntities) s.doc.entities.push_back(filler);
    s.world()[0].selected = 1;
    // The dialog is still shown and confirmed, but the new entity finds no room. The brush must
    // then be in the world as before, still selected, and not lost with the entity that was never
    // added.
    linkToEntity(s.selection, s.prompt);
    EXPECT_EQ(s.prompt.dialogs, 1);
    EXPECT_EQ(s.doc.entities.size(), MapDocument::kMaxEntities);
    EXPECT_EQ(s.world().size(), 2u);
    EXPECT_EQ(s.world()[0].selected, 1);
}

TEST(MoveToWorld, BringsSelectedObjectsHomeAndDropsEmptiedEntities) {
    LinkScene s;
    s.door().addBrush(box({200, 100, 0}, {216, 116, 16}, "tex/stays"));
    s.door().brushes[0].selected = 1;
    s.wall().brushes[0].selected = 1;
    // The wall gives up a brush and a patch; an entity counts as emptied only when it has neither
    // left.
    s.wall().addPatch(flatPatch(500)).selected = 1;
    Entity light;
    light.setKey("classname", "isik_lamba");
    light.setKey("origin", "0 0 64");
    light.selected = 1;
    s.doc.appendEntity(light);
    s.selection.recount();

    moveSelectionToWorld(s.selection);
    EXPECT_EQ(s.world().size(), 4u);
    ASSERT_EQ(s.doc.world().patches.size(), 2u);
    EXPECT_FALSE(s.doc.world().patches[1].mesh.triangles.empty());
    // The door keeps its other brush and its origin; the wall had nothing else and goes; the
    // point entity stays.
    ASSERT_EQ(s.doc.entities.size(), 3u);
    bool door = false, lamp = false;
    // Removing the wall shifts later entities, so the survivors are found by class name and not by
    // index.
    for (size_t i = 1; i < s.doc.entities.size(); ++i) {
        const Entity& e = s.doc.entities[i];
        if (e.className() == "func_door") {
            door = true;
            ASSERT_EQ(e.brushes.size(), 1u);
            EXPECT_EQ(e.brushes[0].faces[0].texture.textureName, "tex/stays0");
        }
        lamp = lamp || e.className() == "isik_lamba";
    }
    EXPECT_TRUE(door);
    EXPECT_TRUE(lamp);
    // The two moved brushes stay selected in the world, and so does the lamp. The moved patch is
    // not part of brushCount.
    EXPECT_EQ(s.selection.brushCount, 2);
    EXPECT_EQ(s.selection.entityCount, 1);
}

}  // namespace

namespace {

// Every tool on a selection holding a brush with degenerate faces and a brush without faces: no
// crash, and what is left is something the writer and reader take whole.
TEST(BrushTools, DegenerateBrushesLeaveAWritableDocument) {
    struct Tool {
        const char* name;
        std::function<void(Scene&)> run;
    };
    const Tool tools[] = {
        {"clip", [](Scene& s) { clipSelection(s.selection, {0, -100, 0}, {0, 100, 0}, 2, CutSide::Both, s.prompt); }},
        {"carve", [](Scene& s) { carveSelection(s.selection); }},
        {"hollow", [](Scene& s) { hollowSelection(s.selection, 8.0f); }},
        {"smooth", [](Scene& s) { smoothSelection(s.selection, 8.0f); }},
        {"detail", [](Scene& s) { setDetailSelection(s.doc, true); }},
        {"link", [](Scene& s) { linkToEntity(s.selection, s.prompt); }},
    };
    for (const Tool& tool : tools) {
        // The bar stays unselected, which gives carve a target for the odd cube to cut.
        Scene s({box(kCubeMin, kCubeMax), box({-64, -8, -8}, {64, 8, 8}, "tex/bar")});
        Brush& odd = s.world()[0];
        Face flat;  // zero area: three points on one line
        // Points on one line have a zero cross product, so scaling it to a unit normal would
        // divide by zero; the isFinite() check below catches any NaN that spreads to the points.
        for (const Vector3& p : {Vector3{-32, -32, 32}, Vector3{0, -32, 32}, Vector3{32, -32, 32}}) flat.addPoint(p);
        odd.faces.push_back(flat);
        Face stub;  // two points
        stub.addPoint({-32, 32, 32});
        stub.addPoint({32, 32, 32});
        // Two points define no plane, so the normal is set by hand. A tool that looks at the
        // normal alone would take this face for a usable one.
        stub.normal = {0, 0, 1};
        odd.faces.push_back(stub);
        Brush empty;
        empty.selected = 1;
        // Adding to the vector may move its brushes and leave odd dangling, so the cube is
        // finished first.
        s.doc.world().addBrush(empty);
        s.prompt.dialogKeys = {{"classname", "func_group"}};
        s.selection.recount();

        tool.run(s);
        MapDocument again;
        ASSERT_TRUE(again.loadFromText(s.doc.saveToText())) << tool.name;
        for (const Entity& e : s.doc.entities)
            for (const Brush& b : e.brushes)
                for (const Face& f : b.faces)
                    for (const Vector3& p : f.points) EXPECT_TRUE(isFinite(p)) << tool.name;
        // The two hand-made faces were added after loadAll, so the check here is only that no slot
        // is released more often than it was loaded.
        EXPECT_EQ(s.resolver.badReleases, 0) << tool.name;
    }
}

}  // namespace

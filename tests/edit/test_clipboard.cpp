/*
 * Copies selected objects of a map document into an ObjectSet, pastes them back, and checks which
 * entity receives them and what changes on the way. Each test builds a fresh Scene, raises
 * selected flags by hand, runs copySelection and then pasteInto. Selected entities come back as
 * new entities, while brushes, meshes and patches selected on their own go into the world. The set
 * keeps its contents after a paste, so it can be pasted again or into another document.
 */
#include <gtest/gtest.h>

#include "edit/Clipboard.h"
#include "test_selection_fixtures.h"

using namespace fixtures;

namespace {

struct Scene {
    // Declared first, so the resolver exists before the document and the clipboard and is
    // destroyed after them.
    CountingResolver textures;
    MapDocument doc;
    ObjectSet clipboard;
    Scene() {
        doc = worldWith({box({0, 0, 0}, {64, 64, 64}, "tex/world")});
        Entity door = brushEntity("func_door", {box({100, 0, 0}, {164, 64, 64}, "tex/door")});
        door.setKey("speed", "50");
        doc.appendEntity(door);
        doc.appendEntity(pointEntity("isik_lamba", {300, 0, 0}));
        doc.world().addMesh(quadMesh(0, 300, 64, 364, 0, "mesh0007"));
        doc.world().addPatch(flatPatch(400, 0, 464, 64, 0));
        loadAll(doc);
    }
    // The world is entity 0 and the door is appended first, so a newly pasted entity lands at
    // index 3, behind the point entity.
    Entity& door() { return doc.entities[1]; }
};

TEST(Clipboard, ASelectedEntityIsCopiedWholeAndPastedAsANewEntity) {
    Scene s;
    s.door().selected = 1;  // none of its brushes is selected
    copySelection(s.doc, s.clipboard);
    ASSERT_EQ(s.clipboard.entities.size(), 1u);
    EXPECT_TRUE(s.clipboard.brushes.empty());
    s.clipboard.pasteInto(s.doc, 6, 6);
    ASSERT_EQ(s.doc.entityCount(), 4u);
    const Entity& pasted = s.doc.entities[3];
    EXPECT_EQ(pasted.keys.size(), s.door().keys.size());
    EXPECT_EQ(*pasted.findKey("speed"), "50");
    EXPECT_EQ(pasted.selected, 1);
    ASSERT_EQ(pasted.brushes.size(), 1u);
    EXPECT_EQ(pasted.brushes[0].bounds.min, s.door().brushes[0].bounds.min);
}

TEST(Clipboard, LooseObjectsLandInTheWorldAtTheirOwnPlace) {
    Scene s;
    // The door itself is not selected, so its brush is copied as a loose one: the paste must raise
    // the world's brush count from 1 to 2 and leave the door's at 1.
    s.door().brushes[0].selected = 1;
    s.doc.world().meshes[0].selected = 1;
    s.doc.world().patches[0].selected = 1;
    copySelection(s.doc, s.clipboard);
    const Vector3 patchColour = s.clipboard.patches.at(0).colour;
    EXPECT_NE(patchColour, s.doc.world().patches[0].colour);  // a new colour when copied

    for (Entity& e : s.doc.entities) {  // as the paste command does
        for (Brush& b : e.brushes) b.selected = 0;
        for (Mesh& m : e.meshes) m.selected = 0;
        for (Patch& p : e.patches) p.selected = 0;
    }
    s.clipboard.pasteInto(s.doc, 4, 4);
    Entity& world = s.doc.world();
    ASSERT_EQ(world.brushes.size(), 2u);
    EXPECT_EQ(s.door().brushes.size(), 1u);
    EXPECT_EQ(world.brushes[1].bounds.min, (Vector3{100, 0, 0}));
    EXPECT_EQ(world.brushes[1].selected, 1);
    EXPECT_EQ(world.brushes[0].selected, 0);

    ASSERT_EQ(world.meshes.size(), 2u);
    EXPECT_NE(world.meshes[1].name, world.meshes[0].name);
    EXPECT_EQ(world.meshes[1].vertices[2].position, world.meshes[0].vertices[2].position);

    ASSERT_EQ(world.patches.size(), 2u);
    const Patch& pasted = world.patches[1];
    // The colour already changed when the patch was copied, so the paste has to keep the
    // clipboard's colour and not pick another.
    EXPECT_EQ(pasted.colour, patchColour);
    EXPECT_EQ(pasted.textureName, "tex/patch");
    EXPECT_EQ(pasted.points[8].position(), world.patches[0].points[8].position());
    EXPECT_FALSE(pasted.mesh.triangles.empty());
    EXPECT_NE(pasted.mesh.triangles.size(), world.patches[0].mesh.triangles.size());  // 4 x 4 now

    // Pasting again gives further copies; the set is unchanged.
    s.clipboard.pasteInto(s.doc, 4, 4);
    EXPECT_EQ(world.brushes.size(), 3u);
    EXPECT_EQ(s.clipboard.brushes.size(), 1u);
}

TEST(Clipboard, PastedFacesLoadTheirOwnTextures) {
    Scene s;
    s.doc.world().brushes[0].selected = 1;
    copySelection(s.doc, s.clipboard);
    // Counted after the copy, so the difference shows only what the paste loads: one slot for each
    // of the box's six faces.
    const int before = s.textures.live();
    s.clipboard.pasteInto(s.doc, 6, 6);
    const Brush& copy = s.doc.world().brushes[1];
    EXPECT_EQ(s.textures.live(), before + 6);
    EXPECT_EQ(copy.faces[2].textureSlot, s.textures.slotOf("tex/world2"));
    for (size_t f = 0; f < copy.faces.size(); ++f)
        EXPECT_EQ(copy.faces[f].texCoords[0], s.doc.world().brushes[0].faces[f].texCoords[0]);
}

TEST(Clipboard, EmptyClipboardAndEmptyDocument) {
    Scene s;
    copySelection(s.doc, s.clipboard);  // nothing selected
    EXPECT_TRUE(s.clipboard.empty());
    const std::string text = s.doc.saveToText();
    s.clipboard.pasteInto(s.doc, 6, 6);
    EXPECT_EQ(s.doc.saveToText(), text);

    // A selected world is not copied whole: a paste must never make a second world.
    s.doc.world().selected = 1;
    s.doc.world().brushes[0].selected = 1;
    copySelection(s.doc, s.clipboard);
    EXPECT_TRUE(s.clipboard.entities.empty());
    // The brush carries its own flag, so it is still copied, as a loose brush.
    EXPECT_EQ(s.clipboard.brushes.size(), 1u);

    // Loose objects pasted into a cleared document get a world to live in.
    MapDocument blank;
    s.clipboard.pasteInto(blank, 6, 6);
    ASSERT_EQ(blank.entityCount(), 1u);
    EXPECT_EQ(blank.world().className(), "worldspawn");
    EXPECT_EQ(blank.world().brushes.size(), 1u);
}

}  // namespace

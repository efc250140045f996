/*
 * Tests what a finished region or a click in the perspective view does in each work mode: select,
 * place a brush or an entity, cut, or pick and apply textures. Region tests set the corners, or
 * drag them through UpdateRegion, and then call CommitRegion; perspective tests send a ray through
 * PickAction. Results are read from the document, the region state, the hook counters and the
 * scripted prompt. The final test adds point entities directly, without a tool context.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "edit/Clip.h"
#include "edit/TextureAlign.h"
#include "resources/EntDefs.h"
#include "tests/tools/ToolsFixture.h"
#include "tools/Region.h"
#include "tools/WorkModeActions.h"

namespace {

using S = ToolState;

// Counts over all entities, not just the world, and reads the flags themselves instead of the
// selection's own count.
int selectedBrushes(const MapDocument& doc) {
    int n = 0;
    for (const Entity& e : doc.entities)
        for (const Brush& b : e.brushes) n += b.selected ? 1 : 0;
    return n;
}

TEST_F(ToolsFixture, PlaceBoxBrushBuildsTheDraggedBoxWithTheCurrentTexture) {
    // A drag in the XY view from (0, 0) to (64, 32) at depth 16, grid 8: B lies two steps behind.
    TextureInfo texture;
    texture.textureName = texture.texturePath = "tex/floor";
    texture.uScale = 2.0f;
    // The corners need not be in order: A has the larger z here, and the bounds still come out as
    // 0 .. 16.
    ASSERT_TRUE(PlaceBoxBrush(tools, {0, 0, 16}, {64, 32, 0}, texture));
    ASSERT_EQ(document.world().brushes.size(), 1u);
    const Brush& brush = document.world().brushes[0];
    EXPECT_TRUE(near(brush.bounds.min, {0, 0, 0}));
    EXPECT_TRUE(near(brush.bounds.max, {64, 32, 16}));
    ASSERT_EQ(brush.faces.size(), 6u);
    EXPECT_FALSE(brush.selected);
    for (const Face& face : brush.faces) {
        EXPECT_EQ(face.texture.textureName, "tex/floor");
        EXPECT_EQ(face.texture.uScale, 2.0f);
        EXPECT_TRUE(near(face.texture.projectionNormal, face.normal)) << "face orientation projects along the normal";
        // Each point of a face needs its own texture coordinate, so the two lists must have the
        // same length.
        EXPECT_EQ(face.texCoords.size(), face.points.size());
        // Outward normals: the face's points lie on the box side its normal names.
        const Vector3 mid = (brush.bounds.min + brush.bounds.max) * 0.5f;
        // For the top face the point lies at z 16 and the middle at 8, so the product is 8; a
        // normal pointing inwards would give -8.
        EXPECT_GT(dot(face.points[0] - mid, face.normal), 0.0f);
    }
}

TEST_F(ToolsFixture, PlaceBoxBrushRefusesABoxWithoutVolume) {
    // Comparisons with NaN are false, so a check of the form "size is too small" would let such a
    // box through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<Vector3, Vector3> boxes[] = {
        {{0, 0, 0}, {64, 32, 0}},  // flat in depth
        {{0, 0, 0}, {0, 0, -16}},  // a click without a drag in the place-brush mode
        {{0, 0, 0}, {nan, 8, 8}},
    };
    for (const auto& [a, b] : boxes) EXPECT_FALSE(PlaceBoxBrush(tools, a, b, TextureInfo{}));
    EXPECT_TRUE(document.world().brushes.empty());
}

TEST_F(ToolsFixture, PlainClickCommitSelectsThroughTheDepthOfTheMap) {
    document.world().addBrush(box({0, 0, 0}, {16, 16, 16}));
    document.world().addBrush(box({0, 0, 500}, {16, 16, 516}));
    document.world().addBrush(box({64, 0, 0}, {80, 16, 16}));
    // Equal corners stand for a click without a drag. Their z of -40 lies outside both boxes at
    // (8, 8), so a hit on both shows that the depth is ignored; the third box starts at x 64 and
    // is missed.
    tools.state.regionAnchor = tools.state.regionCorner = {8, 8, -40};
    // The state in which a release leaves the region.
    tools.state.regionState = S::kRegionHeld;
    CommitRegion(tools, 'Z', Modifiers{});
    EXPECT_TRUE(document.world().brushes[0].selected);
    EXPECT_TRUE(document.world().brushes[1].selected);
    EXPECT_FALSE(document.world().brushes[2].selected);
    EXPECT_EQ(tools.state.regionState, S::kRegionSelectionBounds);
    // The commit replaces the clicked point by the bounds of both selected boxes, from z 0 to 516.
    EXPECT_TRUE(near(tools.state.regionAnchor, {0, 0, 0}));
    EXPECT_TRUE(near(tools.state.regionCorner, {16, 16, 516}));
    EXPECT_EQ(classFields, 1);
    EXPECT_EQ(refreshed, 1);

    // A second click elsewhere with Shift adds; without it replaces.
    tools.state.regionAnchor = tools.state.regionCorner = {72, 8, 0};
    Modifiers shift;
    shift.shift = true;
    CommitRegion(tools, 'Z', shift);
    EXPECT_EQ(selectedBrushes(document), 3);
    // The corners have to be set again, because the commit before overwrote them with the
    // selection's bounds.
    tools.state.regionAnchor = tools.state.regionCorner = {72, 8, 0};
    CommitRegion(tools, 'Z', Modifiers{});
    EXPECT_EQ(selectedBrushes(document), 1);
}

TEST_F(ToolsFixture, PlaceBrushCommitAddsTheRegionBoxAndResetsTheRegion) {
    tools.state.workMode = kWorkPlaceBrush;
    tools.state.currentTexture.textureName = "tex/wall";
    // The first press puts A at z 16 and B two grid steps lower, at 0. The second press and the
    // release move B only in x and y, so the commit gets the corners (0, 0, 16) and (64, 32, 0)
    // and the box has a depth of 16.
    UpdateRegion(tools, S::kRegionPress, {0, 0, 16}, 'Z');
    UpdateRegion(tools, S::kRegionPress, {64, 32, 16}, 'Z');
    UpdateRegion(tools, S::kRegionRelease, {64, 32, 16}, 'Z');
    CommitRegion(tools, 'Z', Modifiers{});
    ASSERT_EQ(document.world().brushes.size(), 1u);
    EXPECT_TRUE(near(document.world().brushes[0].bounds.min, {0, 0, 0}));
    EXPECT_TRUE(near(document.world().brushes[0].bounds.max, {64, 32, 16}));
    EXPECT_EQ(document.world().brushes[0].faces[0].texture.textureName, "tex/wall");
    EXPECT_EQ(tools.state.regionState, S::kRegionNone);
}

TEST_F(ToolsFixture, PlaceEntityCommitAppendsTheDialogsEntityAtCornerA) {
    tools.state.workMode = kWorkPlaceEntity;
    Entity dialogEntity;
    bool ok = true;
    int asked = 0;
    // Hands out a pointer to an entity that the test owns, or null for a cancelled dialog.
    tools.hooks.newPointEntityDialog = [&]() -> Entity* {
        ++asked;
        dialogEntity.init();
        dialogEntity.setKey("classname", "isik_lamba");
        return ok ? &dialogEntity : nullptr;
    };
    tools.state.regionAnchor = tools.state.regionCorner = {8, -16, 24};
    CommitRegion(tools, 'Z', Modifiers{});
    ASSERT_EQ(document.entities.size(), 2u);
    EXPECT_EQ(document.entities[1].className(), "isik_lamba");
    // The origin is stored as text with six decimals for each coordinate.
    EXPECT_EQ(*document.entities[1].findKey("origin"), "8.000000 -16.000000 24.000000");
    EXPECT_TRUE(dialogEntity.findKey("origin") != nullptr) << "the dialog's entity keeps the origin it was given";

    // The dialog is still asked a second time, but its null result must leave the document alone.
    ok = false;
    CommitRegion(tools, 'Z', Modifiers{});
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(document.entities.size(), 2u) << "a cancelled dialog adds nothing";
}

TEST_F(ToolsFixture, CutCommitRefusesAShortLineAndCutsAlongALongOne) {
    tools.state.workMode = kWorkCut;
    document.world().addBrush(box({0, 0, 0}, {32, 32, 32}));
    document.world().brushes[0].selected = 1;
    tools.state.regionAnchor = {16, 0, 0};
    // From (16, 0) to (16.5, 0.5) is about 0.71 units, which is refused with one warning and no
    // change to the brush.
    tools.state.regionCorner = {16.5f, 0.5f, 0};
    CommitRegion(tools, 'Z', Modifiers{});
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].text, kClipTooShortText);
    EXPECT_EQ(prompt.messages[0].caption, kClipTooShortCaption);
    EXPECT_EQ(prompt.messages[0].icon, Prompt::Icon::Warning);
    EXPECT_EQ(document.world().brushes.size(), 1u);

    tools.state.regionAnchor = {16, -64, 0};
    // A line along x 16 that runs past the box at both ends. With CutSide::Both the two parts are
    // kept, each 16 of the 32 units wide.
    tools.state.regionCorner = {16, 96, 0};
    tools.state.cutSide = static_cast<int>(CutSide::Both);
    CommitRegion(tools, 'Z', Modifiers{});
    // Still the message from the short line, so the second cut gave no warning.
    EXPECT_EQ(prompt.messages.size(), 1u);
    ASSERT_EQ(document.world().brushes.size(), 2u);
    for (const Brush& half : document.world().brushes) EXPECT_NEAR(half.bounds.max.x - half.bounds.min.x, 16.0f, 0.01f);
}

TEST_F(ToolsFixture, PerspectiveClickSelectsWhatTheRayHitsAndClearsOnAMiss) {
    document.world().addBrush(box({0, 0, 0}, {16, 16, 16}));
    const Vector3 down{0, 0, -1};
    // The ray starts above the box and points straight down, so it enters through the top face at
    // (8, 8, 16).
    PickAction(tools, {8, 8, 100}, down, Modifiers{});
    EXPECT_TRUE(document.world().brushes[0].selected);
    EXPECT_EQ(tools.state.regionState, S::kRegionSelectionBounds);
    EXPECT_EQ(classFields, 1);

    Modifiers shift;
    shift.shift = true;
    // At x 200 the ray passes beside the box, which ends at 16.
    PickAction(tools, {200, 8, 100}, down, shift);
    EXPECT_TRUE(document.world().brushes[0].selected) << "Shift keeps the selection on a miss";
    PickAction(tools, {200, 8, 100}, down, Modifiers{});
    EXPECT_FALSE(document.world().brushes[0].selected);
    EXPECT_EQ(tools.state.regionState, S::kRegionNone);
    // Each of the three clicks refreshed the views once, the misses included.
    EXPECT_EQ(refreshed, 3);
}

TEST_F(ToolsFixture, OtherModesOnlyPickInThePerspectiveView) {
    document.world().addBrush(box({0, 0, 0}, {16, 16, 16}));
    for (int mode : {kWorkPlaceEntity, kWorkPlaceBrush, kWorkCut}) {
        tools.state.workMode = mode;
        // The same ray would hit and select the box in the modify mode; in these modes it must
        // neither select nor add a brush.
        PickAction(tools, {8, 8, 100}, {0, 0, -1}, Modifiers{});
        EXPECT_FALSE(document.world().brushes[0].selected) << mode;
        EXPECT_EQ(document.world().brushes.size(), 1u);
    }
}

TEST_F(ToolsFixture, TextureClicksPickAndApplyThroughTheCurrentTexture) {
    tools.state.workMode = kWorkApplyTexture;
    document.world().addBrush(box({0, 0, 0}, {16, 16, 16}, "tex/wall"));
    int panelShown = 0, panelRead = 0;
    tools.hooks.texturePanelChanged = [&] { ++panelShown; };
    tools.hooks.readTexturePanel = [&](TextureInfo& t) {
        ++panelRead;
        // The value 4 appears nowhere else in the test, so finding it on the face proves that the
        // panel was read.
        t.uScale = 4.0f;
    };
    const Vector3 above{8, 8, 100}, down{0, 0, -1};
    Face& top = document.world().brushes[0].faces[5];  // the +z face of the fixture box
    // Confirms that index 5 is the face the ray from above will hit; the checks below depend on
    // it.
    ASSERT_TRUE(near(top.normal, {0, 0, 1}));

    tools.state.textureOp = static_cast<int>(TextureOp::PickTexture);
    PickAction(tools, above, down, Modifiers{});
    EXPECT_EQ(tools.state.currentTexture.textureName, top.texture.textureName);
    EXPECT_EQ(panelShown, 1);
    PickAction(tools, {200, 8, 100}, down, Modifiers{});
    EXPECT_EQ(panelShown, 1) << "a miss picks nothing";

    // Differs from the face's own texture, so a parameter operation that also wrote the name would
    // be noticed.
    tools.state.currentTexture.textureName = "tex/other";
    tools.state.textureOp = static_cast<int>(TextureOp::ApplyParameters);
    PickAction(tools, above, down, Modifiers{});
    EXPECT_EQ(panelRead, 1);
    EXPECT_EQ(top.texture.uScale, 4.0f) << "parameters come from the panel";
    EXPECT_NE(top.texture.textureName, "tex/other") << "the face keeps its texture";
}

TEST(PointEntity, TakesTheClassDefaultsAndKeepsItsOrigin) {
    // Read from the project's own definition file, so the test needs that file and its isik_lamba
    // class.
    EntDefs defs;
    ASSERT_TRUE(defs.load(DIVUDIRE_SOURCE_DIR "/data/divudire.otd"));
    ASSERT_NE(defs.findClass("isik_lamba"), nullptr);
    MapDocument document = worldWith({});
    ASSERT_TRUE(addPointEntity(document, &defs, {8, 16, -24}, "isik_lamba"));
    ASSERT_EQ(document.entities.size(), 2u);
    const Entity& lamp = document.entities[1];
    EXPECT_EQ(lamp.className(), "isik_lamba");
    ASSERT_NE(lamp.findKey("origin"), nullptr);
    EXPECT_EQ(*lamp.findKey("origin"), "8.000000 16.000000 -24.000000");
    // The call passes only a place and a class name, so this key must come from the definitions.
    EXPECT_NE(lamp.findKey("_light"), nullptr) << "the class's default keys";

    // Without definitions any class name is accepted, and the entity is added all the same.
    ASSERT_TRUE(addPointEntity(document, nullptr, {0, 0, 0}, "unknown_class"));
    EXPECT_EQ(document.entities[2].className(), "unknown_class");
}

}  // namespace

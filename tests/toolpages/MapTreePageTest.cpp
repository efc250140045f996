/*
 * Checks the tree page that lists a map's entities and their parts, the selection made by choosing
 * a line, and how the tree keeps up with the document. The fixture adds two entities to the base
 * world, and tests address lines by entity number (0 world, 1 light, 2 door) and child number.
 * Edits made directly on the document appear only after a revision call, touch or touchSelection,
 * followed by the page's follow().
 */
#include <optional>

#include <QPushButton>
#include <QTreeWidget>

#include "PageFixture.h"
#include "app/toolpages/MapTreePage.h"
#include "core/Bounds.h"

namespace {

// The fixture's world (two boxes, the first selected), a light and a door holding a box, a patch
// and a named mesh.
struct MapTreePageTest : PageFixture {
    // Empty until the page asks for the views to be centred, then holds the last box passed.
    std::optional<Bounds> centred;

    // The order of the two appends gives the light index 1 and the door index 2, which light(),
    // door() and the tables below depend on.
    MapTreePageTest() {
        Entity light;
        light.setKey("classname", "isik_lamba");
        light.setKey("origin", "100 50 20");
        document.appendEntity(light);
        Entity door;
        door.setKey("classname", "func_door");
        door.addBrush(fixtures::box({0, 100, 0}, {16, 116, 64}));
        door.patches.push_back(fixtures::flatPatch(0));
        Mesh handle;
        handle.name = "kol";
        door.meshes.push_back(handle);
        document.appendEntity(door);
        // The callback holds the fixture's `this`; the pages are locals of the test bodies, so
        // they are gone before the fixture is.
        context.centreViews = [this](const Bounds& box) { centred = box; };
    }
    // Found by position, so once an entity in front is erased these accessors name a different
    // entity or none.
    Entity& light() { return document.entities[1]; }
    Entity& door() { return document.entities[2]; }

    // Flattens the tree to one text per line, with children indented by two spaces, so that one
    // comparison covers order, nesting and wording.
    static QStringList texts(const QTreeWidget& tree) {
        QStringList lines;
        for (int e = 0; e < tree.topLevelItemCount(); ++e) {
            const QTreeWidgetItem* root = tree.topLevelItem(e);
            lines << root->text(0);
            for (int c = 0; c < root->childCount(); ++c) lines << "  " + root->child(c)->text(0);
        }
        return lines;
    }
    static QTreeWidgetItem* item(QTreeWidget& tree, int entity, int child = -1) {
        QTreeWidgetItem* root = tree.topLevelItem(entity);
        // A negative child means the entity's own line. topLevelItem gives null for a bad index,
        // and that null is returned without asking it for a child.
        return child < 0 || !root ? root : root->child(child);
    }
};

TEST_F(MapTreePageTest, ShowsEveryEntityWithItsBrushesPatchesAndMeshes) {
    MapTreePage page(context, nullptr);
    EXPECT_EQ(page.objectName(), "dlg160");
    ASSERT_EQ(page.tree(), control<QTreeWidget>(page, kMapTreeView));
    const QStringList expected = {"entity 0 [worldspawn]", "  brush 0", "  brush 1",  "entity 1 [isik_lamba]",
                                  "entity 2 [func_door]",  "  brush 0", "  patch 0", "  mesh 0(kol)"};
    EXPECT_EQ(texts(*page.tree()), expected);

    // Each line knows its object, the door's children counted brushes, then patches, then meshes.
    const struct {
        int entity, child;
        MapTreeObject::Kind kind;
        int index;
    } lines[] = {
        {0, -1, MapTreeObject::Entity, -1}, {0, 1, MapTreeObject::Brush, 1}, {1, -1, MapTreeObject::Entity, -1},
        {2, 0, MapTreeObject::Brush, 0},    {2, 1, MapTreeObject::Patch, 0}, {2, 2, MapTreeObject::Mesh, 0},
    };
    // A line's child number is not its object's index: the door's child 2 is mesh 0, because a
    // brush and a patch come before it.
    for (const auto& line : lines) {
        const MapTreeObject object = MapTreePage::objectOf(item(*page.tree(), line.entity, line.child));
        EXPECT_EQ(object.entity, line.entity) << line.entity << "/" << line.child;
        EXPECT_EQ(object.kind, line.kind) << line.entity << "/" << line.child;
        EXPECT_EQ(object.index, line.index) << line.entity << "/" << line.child;
    }
    // The fixture's selected box is marked.
    EXPECT_TRUE(item(*page.tree(), 0, 0)->isSelected());
    EXPECT_FALSE(item(*page.tree(), 0, 1)->isSelected());
}

TEST_F(MapTreePageTest, ChoosingAnItemSelectsItsObjectAsAClickDoes) {
    // The whole selection as one value, so a row also shows which objects must stay untouched.
    struct Flags {
        uint8_t box0, box1, light, doorBox, doorPatch, doorMesh;
        bool operator==(const Flags&) const = default;
    };
    // Each row starts with only the fixture's first box selected, flags {1, 0, 0, 0, 0, 0}. The
    // first modifier is shift and the second is ctrl.
    const struct {
        const char* name;
        int entity, child;
        Modifiers modifiers;
        Flags expected;
    } cases[] = {
        {"plain click replaces", 0, 1, {}, {0, 1, 0, 0, 0, 0}},
        {"shift adds", 0, 1, {true, false, false}, {1, 1, 0, 0, 0, 0}},
        {"shift on a selected one keeps it", 0, 0, {true, false, false}, {1, 0, 0, 0, 0, 0}},
        {"ctrl takes a selected one out", 0, 0, {false, true, false}, {0, 0, 0, 0, 0, 0}},
        {"a point entity selects itself", 1, -1, {}, {0, 0, 1, 0, 0, 0}},
        {"a brush entity selects all it holds", 2, -1, {true, false, false}, {1, 0, 0, 1, 1, 1}},
        {"a patch", 2, 1, {}, {0, 0, 0, 0, 1, 0}},
        {"a mesh", 2, 2, {true, false, false}, {1, 0, 0, 0, 0, 1}},
        {"the world has nothing of its own to select", 0, -1, {}, {1, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        MapTreePage page(context, nullptr);
        const uint64_t before = document.selectionRevision();
        const int refreshes = refreshed;
        page.choose(item(*page.tree(), c.entity, c.child), c.modifiers);
        const Flags flags{chosen().selected,          other().selected,           light().selected,
                          door().brushes[0].selected, door().patches[0].selected, door().meshes[0].selected};
        EXPECT_EQ(flags, c.expected) << c.name;
        // A row that expects the starting flags must be a true no-op: neither the selection
        // revision nor the refresh count may move, as when the world line is chosen.
        const bool changed = !(c.expected == Flags{1, 0, 0, 0, 0, 0});
        EXPECT_EQ(document.selectionRevision() != before, changed) << c.name;
        EXPECT_EQ(refreshed > refreshes, changed) << c.name;
        // The counters agree with the flags, and the tree marks what is selected now.
        EXPECT_EQ(selection.brushCount, flags.box0 + flags.box1 + flags.doorBox) << c.name;
        EXPECT_EQ(item(*page.tree(), 0, 1)->isSelected(), flags.box1 != 0) << c.name;
        // An entity's line is marked only when the parts it holds are all selected, so choosing
        // the door's mesh alone leaves the door's line unmarked.
        EXPECT_EQ(item(*page.tree(), 2)->isSelected(), flags.doorBox && flags.doorPatch && flags.doorMesh) << c.name;

        // Puts back the starting selection for the next row by writing the flags directly.
        for (Entity& e : document.entities) {
            e.selected = 0;
            for (Brush& b : e.brushes) b.selected = 0;
            for (Patch& p : e.patches) p.selected = 0;
            for (Mesh& m : e.meshes) m.selected = 0;
        }
        chosen().selected = 1;
        // Direct writes leave the counters stale, and the next row compares brushCount with the
        // flags.
        selection.recount();
    }
}

TEST_F(MapTreePageTest, ClicksOnTheTreeReachTheSelectionAndTheViewsOnlyInTheObjectsKind) {
    MapTreePage page(context, nullptr);
    // Emitting the signal stands for a click without modifiers: the second box replaces the first.
    Q_EMIT page.tree()->itemClicked(item(*page.tree(), 0, 1), 0);
    EXPECT_EQ(chosen().selected, 0);
    EXPECT_EQ(other().selected, 1);

    Q_EMIT page.tree()->itemDoubleClicked(item(*page.tree(), 0, 1), 0);
    ASSERT_TRUE(centred.has_value());
    EXPECT_EQ(centred->min, other().bounds.min);
    EXPECT_EQ(centred->max, other().bounds.max);

    // The light's class box (16 units without definitions) around its origin.
    page.centreOn(item(*page.tree(), 1));
    EXPECT_EQ(centred->centre(), (Vector3{100, 50, 20}));
    EXPECT_EQ(centred->max - centred->min, (Vector3{16, 16, 16}));

    // Vertices, edges and triangles are not picked from the tree.
    selection.kind = SelectionKind::Vertices;
    page.choose(item(*page.tree(), 0, 0), {});
    EXPECT_EQ(chosen().selected, 0);
    EXPECT_EQ(other().selected, 1);
}

TEST_F(MapTreePageTest, FollowsEditsInPlaceByTheRevisionNumbers) {
    MapTreePage page(context, nullptr);
    QTreeWidget& tree = *page.tree();
    tree.expandAll();
    // Kept to compare addresses later: a rebuilt tree would have other items, even with the same
    // texts.
    QTreeWidgetItem* worldLine = item(tree, 0);
    QTreeWidgetItem* firstBox = item(tree, 0, 0);

    // Nothing moves while the revision stays.
    document.world().addBrush(fixtures::box({300, 0, 0}, {316, 16, 16}));
    page.follow();
    EXPECT_EQ(worldLine->childCount(), 2);

    document.touch();
    page.follow();
    ASSERT_EQ(worldLine->childCount(), 3);
    EXPECT_EQ(worldLine->child(2)->text(0), "brush 2");
    // The same lines, still open: brought up to date, not rebuilt.
    EXPECT_EQ(item(tree, 0), worldLine);
    EXPECT_EQ(item(tree, 0, 0), firstBox);
    EXPECT_TRUE(worldLine->isExpanded());

    // An entity gone and another renamed.
    document.entities.erase(document.entities.begin() + 1);
    document.entities[1].setKey("classname", "func_wall");
    document.touch();
    page.follow();
    EXPECT_EQ(texts(tree), (QStringList{"entity 0 [worldspawn]", "  brush 0", "  brush 1", "  brush 2",
                                        "entity 1 [func_wall]", "  brush 0", "  patch 0", "  mesh 0(kol)"}));
    // The door moved from index 2 to 1, so the entity number stored with its child lines has to
    // move too, or a click would reach the wrong object.
    EXPECT_EQ(MapTreePage::objectOf(item(tree, 1, 0)).entity, 1);

    // A selection made elsewhere shows once its revision moves.
    chosen().selected = 0;
    document.world().brushes[2].selected = 1;
    document.touchSelection();
    page.follow();
    EXPECT_FALSE(firstBox->isSelected());
    EXPECT_TRUE(item(tree, 0, 2)->isSelected());

    // "Guncelle" fills the tree anew.
    press(page, kMapTreeRefresh);
    EXPECT_NE(item(tree, 0, 0), nullptr);
    EXPECT_EQ(tree.topLevelItemCount(), 2);
    // Refilled items start collapsed, which tells a refill from an update in place. worldLine and
    // firstBox must not be used after the refill.
    EXPECT_FALSE(item(tree, 0)->isExpanded());
}

}  // namespace

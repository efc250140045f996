// The map tree page inside the tool bar of a running shell: its double click moves the cameras.
#include <QTabBar>
#include <QTreeWidget>

#include "ShellFixture.h"
#include "app/BarHosts.h"
#include "app/MenuCommands.h"
#include "app/toolpages/MapTreePage.h"
#include "app/toolpages/ToolPages.h"
#include "views/OrthoView.h"
#include "views/PerspectiveView.h"

namespace {

TEST_F(ShellTest, MapTreeDoubleClickCentresEveryViewOnTheObject) {
    writeSampleOptions("toolbaron 0\ndlgbaron 1\n");
    start();
    const Brush& box = addBox({512, 256, 64}, {576, 320, 192});
    globals->document.touch();
    auto* tabs = shell->state.toolBar->findChild<QTabBar*>("toolTabs");
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(kTabMapTree);
    auto* page = shell->state.toolBar->findChild<MapTreePage*>("dlg160");
    ASSERT_NE(page, nullptr);
    page->follow();
    QTreeWidgetItem* line = page->tree()->topLevelItem(0)->child(0);
    ASSERT_NE(line, nullptr);
    Q_EMIT page->tree()->itemDoubleClicked(line, 0);

    const Vector3 centre{544, 288, 128};
    for (OrthoView* view : {shell->viewXY(), shell->viewXZ(), shell->viewYZ()})
        EXPECT_EQ(view->camera.centre, centre) << view->title();
    // The perspective camera looks straight at it from far enough to see all of it.
    const PerspectiveCamera& camera = shell->viewPers()->camera;
    const Vector3 toward = centre - camera.position;
    EXPECT_GT(dot(normalized(toward), camera.direction()), 0.9999f);
    EXPECT_GE(length(toward), length(box.bounds.max - box.bounds.min));
}

}  // namespace

namespace {

TEST_F(ShellTest, MapTreeFollowsEditsAndTheirUndo) {
    writeSampleOptions("toolbaron 0\ndlgbaron 1\n");
    start();
    addBox({0, 0, 0}, {64, 64, 64}, true);
    shell->state.toolBar->findChild<QTabBar*>("toolTabs")->setCurrentIndex(kTabMapTree);
    auto* page = shell->state.toolBar->findChild<MapTreePage*>("dlg160");
    ASSERT_NE(page, nullptr);
    QTreeWidgetItem* world = page->tree()->topLevelItem(0);
    ASSERT_EQ(world->childCount(), 1);

    shell->HandleCommand(kCmdCopy);
    shell->HandleCommand(kCmdPaste);
    page->follow();
    ASSERT_EQ(world->childCount(), 2);
    // The pasted copy is the selection now, and the tree marks it.
    EXPECT_FALSE(world->child(0)->isSelected());
    EXPECT_TRUE(world->child(1)->isSelected());

    shell->HandleCommand(kCmdUndo);
    page->follow();
    EXPECT_EQ(world->childCount(), 1);
    EXPECT_EQ(page->tree()->topLevelItem(0), world);
}

}  // namespace

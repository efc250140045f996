/*
 * Checks the factory that turns a tab number into a tool page, and the way a key press takes when
 * the controls leave it alone. The first test builds each listed page under a parent widget; the
 * second builds pages without one, sends them key events and collects what arrives at the
 * context's keyPressed callback.
 */
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QKeyEvent>

#include "PageFixture.h"
#include "app/toolpages/ToolPages.h"

namespace {

TEST_F(PageFixture, EachTabCreatesItsPageAndUnbuiltOnesAnEmptyOne) {
    const struct {
        int tab;
        const char* title;
        const char* page;  // object name, empty for a page without controls
    } tabs[] = {
        {kTabTexture, "Desen", "dlg117"},  {kTabTransform, "Transform", "dlg161"},
        {kTabMapTree, "Harita Agaci", "dlg160"}, {kTabPrefab, "Prefab", "dlg220"},
        {kTabMesh, "Mesh", "dlg191"},  {kTabPatch, "Patch", "dlg221"},
        {-1, "", ""},  {kToolPageTabs, "", ""},
    };
    for (const auto& t : tabs) {
        // Owns the page, which is deleted with it at the end of the round.
        QWidget parent;
        QWidget* page = createToolPage(t.tab, context, &parent);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->parent(), &parent);
        EXPECT_STREQ(toolPageTitle(t.tab), t.title);
        EXPECT_EQ(page->objectName(), t.page) << t.tab;
        // The numbers -1 and kToolPageTabs still give a widget, not null, but one without
        // children.
        EXPECT_EQ(page->children().isEmpty(), *t.page == '\0') << t.tab;
    }
}

TEST_F(PageFixture, KeysNoControlTookGoToTheShell) {
    std::vector<int> keys;
    context.keyPressed = [&](const QKeyEvent& event) { keys.push_back(event.key()); };
    const std::pair<int, int> pages[] = {{kTabTexture, 1114}, {kTabTransform, 1112}, {kTabPrefab, 1164}};
    for (auto [tab, field] : pages) {
        keys.clear();
        std::unique_ptr<QWidget> page(createToolPage(tab, context, nullptr));
        QKeyEvent onPage(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        QCoreApplication::sendEvent(page.get(), &onPage);
        // A field keeps the letters typed into it.
        QKeyEvent inField(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
        QCoreApplication::sendEvent(control(*page, field), &inField);
        // Only F5 may arrive: the A was sent to the field and must not be passed on as well.
        EXPECT_EQ(keys, std::vector<int>{Qt::Key_F5}) << tab;
    }
}

}  // namespace

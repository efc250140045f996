#include "PageFixture.h"
#include "app/toolpages/ToolPages.h"

namespace {

TEST_F(PageFixture, EachTabCreatesItsPageAndUnbuiltOnesAnEmptyOne) {
    const struct {
        int tab;
        const char* title;
        const char* page;  // object name, empty for a page without controls
    } tabs[] = {
        {kTabTexture, "Desen", "dlg117"}, {kTabTransform, "Transform", "dlg161"}, {kTabMapTree, "Harita Agaci", ""},
        {kTabPrefab, "Prefab", "dlg220"}, {kTabMesh, "Mesh", ""},                 {kTabPatch, "Patch", ""},
        {-1, "", ""},                     {kToolPageTabs, "", ""},
    };
    for (const auto& t : tabs) {
        QWidget parent;
        QWidget* page = createToolPage(t.tab, context, &parent);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->parent(), &parent);
        EXPECT_STREQ(toolPageTitle(t.tab), t.title);
        EXPECT_EQ(page->objectName(), t.page) << t.tab;
        EXPECT_EQ(page->children().isEmpty(), *t.page == '\0') << t.tab;
    }
}

}  // namespace

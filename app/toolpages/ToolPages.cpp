/*
 * Maps a tab number to its caption and to a newly made page widget; both lookups accept numbers
 * outside the tabs.
 */
#include "app/toolpages/ToolPages.h"

#include <QWidget>

#include "app/toolpages/MapTreePage.h"
#include "app/toolpages/MeshPage.h"
#include "app/toolpages/PatchPage.h"
#include "app/toolpages/PrefabPage.h"
#include "app/toolpages/TexturePage.h"
#include "app/toolpages/TransformPage.h"

namespace {
// Indexed by ToolPageTab, so the order must follow that enum; a tab added there without a title
// here would leave a null pointer.
constexpr const char* kTitles[kToolPageTabs] = {"Desen", "Transform", "Harita Agaci", "Prefab", "Mesh", "Patch"};
}

// Out-of-range tabs give an empty string.
const char* toolPageTitle(int tab) { return tab >= 0 && tab < kToolPageTabs ? kTitles[tab] : ""; }

QWidget* createToolPage(int tab, const ToolPageContext& context, QWidget* parent) {
    switch (tab) {
        case kTabTexture: return new TexturePage(context, parent);
        case kTabTransform: return new TransformPage(context, parent);
        case kTabMapTree: return new MapTreePage(context, parent);
        case kTabPrefab: return new PrefabPage(context, parent);
        case kTabMesh: return new MeshPage(context, parent);
        case kTabPatch: return new PatchPage(context, parent);
        default: return new QWidget(parent);
    }
}

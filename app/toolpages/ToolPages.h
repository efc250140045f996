#pragma once
#include "app/toolpages/ToolPageContext.h"

class QWidget;

// The tool bar's tabs in order, with the page each creates.
enum ToolPageTab : int { kTabTexture = 0, kTabTransform, kTabMapTree, kTabPrefab, kTabMesh, kTabPatch, kToolPageTabs };
// "Desen", "Transform", "Harita Agaci", "Prefab", "Mesh", "Patch".
const char* toolPageTitle(int tab);
// A new page of the tab as a child of parent; an empty widget for pages not built yet and for
// numbers outside the tabs.
QWidget* createToolPage(int tab, const ToolPageContext& context, QWidget* parent);

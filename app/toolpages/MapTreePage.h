#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/toolpages/ToolPage.h"

class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
struct Entity;
struct Modifiers;

// Controls of the map tree page (dialog 160).
enum MapTreePageControl : int { kMapTreeView = 1080, kMapTreeRefresh = 1165 };

// What one line of the tree stands for.
struct MapTreeObject {
    enum Kind : int { Entity = 0, Brush, Patch, Mesh };
    int entity = -1;
    Kind kind = Entity;
    int index = -1;  // within the entity's list of that kind; -1 for the entity itself
};

// The lines of one entity: "entity %d [%s]", then "brush %d" per brush, "patch %d" per patch and
// "mesh %d(%s)" per mesh with its name.
std::vector<std::string> mapTreeLines(const Entity& entity, int index);

// The map tree page: one item per entity with its brushes, patches and meshes below it. Choosing an
// item selects its object as a click in a view does (Shift adds, Ctrl takes it out), a double
// click centres the views on it, and the tree follows the document by its revision numbers.
class MapTreePage : public ToolPage {
public:
    // How often the tree looks at the revision numbers.
    static constexpr int kFollowPeriod = 200;  // ms

    MapTreePage(const ToolPageContext& context, QWidget* parent);
    ~MapTreePage() override;

    // "Guncelle": the tree emptied and filled again.
    void rebuild();
    // Brings the tree up to the document when a revision moved on: changed lines are rewritten and
    // missing or surplus ones added or removed in place (no rebuild, the open branches stay
    // open); the selection marks follow the selection.
    void follow();
    // Selects the item's object; in the objects selection kind only.
    void choose(QTreeWidgetItem* item, const Modifiers& modifiers);
    // Centres the views on the item's object.
    void centreOn(QTreeWidgetItem* item);

    QTreeWidget* tree() const { return tree_; }
    static MapTreeObject objectOf(const QTreeWidgetItem* item);

private:
    void syncLines();
    void syncMarks();

    QTreeWidget* tree_ = nullptr;
    QTimer* follower_ = nullptr;
    uint64_t shownRevision_ = 0;
    uint64_t shownSelection_ = 0;
};

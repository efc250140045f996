/*
 * Shows the document as a two-level tree and lets clicks on it change the selection. Each item
 * carries the entity, kind and index of its object instead of a pointer, and these are looked up
 * again at each use, so an outdated line finds nothing or another object but never freed memory. A
 * timer compares the document's two revision numbers with those last shown: syncLines() rewrites
 * the lines by position and syncMarks() works out the marks from the selected flags. choose() goes
 * the other way, writing the flags and then updating marks, bounds and views.
 */
#include "app/toolpages/MapTreePage.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "edit/Selection.h"
#include "tools/Region.h"
#include "tools/ToolContext.h"

namespace {
// Qt leaves the roles from UserRole upwards to the application. setLine() writes these three and
// objectOf() reads them back, so the two have to agree.
constexpr int kEntityRole = Qt::UserRole;
constexpr int kKindRole = Qt::UserRole + 1;
constexpr int kIndexRole = Qt::UserRole + 2;
// The region takes the selection's box as the shell shows it after a pick.
constexpr char kBoundsDepthAxis = 'X';

// The object of the index-th child line of an entity: brushes, then patches, then meshes.
MapTreeObject childObject(const Entity& entity, int entityIndex, int child) {
    // With 3 brushes and 2 patches, child 4 is patch 4 - 3 = 1 and child 5 is mesh 5 - 3 - 2 = 0.
    // The order must match the one in which mapTreeLines() adds its lines.
    const int brushes = static_cast<int>(entity.brushes.size());
    const int patches = static_cast<int>(entity.patches.size());
    if (child < brushes) return {entityIndex, MapTreeObject::Brush, child};
    if (child < brushes + patches) return {entityIndex, MapTreeObject::Patch, child - brushes};
    return {entityIndex, MapTreeObject::Mesh, child - brushes - patches};
}

// Decided by content, not by class name: an entity counts as a point entity when it owns no brush,
// patch or mesh.
bool isPointEntity(const Entity& entity) {
    return entity.brushes.empty() && entity.patches.empty() && entity.meshes.empty();
}

// Gives null for an index beyond the list, which happens when the document shrank and the tree has
// not caught up yet.
template <typename Object>
SelectedFlag* flagAt(std::vector<Object>& list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)].selected
                                                                    : nullptr;
}

// The selected flags a choice of the object sets: the world entity has none of its own, a brush
// entity stands for all its objects.
std::vector<SelectedFlag*> flagsOf(MapDocument& document, const MapTreeObject& object) {
    // An item without an object has entity -1, and an outdated one may point past the end; both
    // get an empty list, which callers treat as nothing to select.
    if (object.entity < 0 || static_cast<size_t>(object.entity) >= document.entities.size()) return {};
    Entity& entity = document.entities[static_cast<size_t>(object.entity)];
    std::vector<SelectedFlag*> flags;
    switch (object.kind) {
        case MapTreeObject::Brush: flags.push_back(flagAt(entity.brushes, object.index)); break;
        case MapTreeObject::Patch: flags.push_back(flagAt(entity.patches, object.index)); break;
        case MapTreeObject::Mesh: flags.push_back(flagAt(entity.meshes, object.index)); break;
        case MapTreeObject::Entity:
            // Tested before isPointEntity(), because a world without any geometry would pass that
            // test and have its own flag set.
            if (object.entity == 0) break;
            if (isPointEntity(entity)) {
                flags.push_back(&entity.selected);
                break;
            }
            for (Brush& brush : entity.brushes) flags.push_back(&brush.selected);
            for (Patch& patch : entity.patches) flags.push_back(&patch.selected);
            for (Mesh& mesh : entity.meshes) flags.push_back(&mesh.selected);
            break;
    }
    // Drops the nulls flagAt() gave for outdated indices, so callers can follow each pointer
    // unchecked.
    std::erase(flags, nullptr);
    return flags;
}

// A brush entity counts as selected only when all its objects are: with 3 of 4 brushes selected
// this is false. An empty list is false too, so the world line is never taken as selected.
bool allSet(const std::vector<SelectedFlag*>& flags) {
    for (const SelectedFlag* flag : flags)
        if (!*flag) return false;
    return !flags.empty();
}

// An empty box is left out so that it cannot affect the combined one.
void addBox(Bounds& box, const Bounds& part) {
    if (!part.isEmpty()) box.add(part);
}

// Unlike flagsOf(), this gives the world entity a box around all its objects, so its line can be
// used for centring though not for selecting. The result stays empty when the object is gone or
// has no extent.
Bounds boxOf(const Selection& selection, const MapTreeObject& object) {
    Bounds box;
    const MapDocument& document = selection.document;
    if (object.entity < 0 || static_cast<size_t>(object.entity) >= document.entities.size()) return box;
    const Entity& entity = document.entities[static_cast<size_t>(object.entity)];
    const auto part = [&](const auto& list) {
        if (object.index >= 0 && static_cast<size_t>(object.index) < list.size())
            addBox(box, list[static_cast<size_t>(object.index)].bounds);
    };
    switch (object.kind) {
        case MapTreeObject::Brush: part(entity.brushes); break;
        case MapTreeObject::Patch: part(entity.patches); break;
        case MapTreeObject::Mesh: part(entity.meshes); break;
        case MapTreeObject::Entity: {
            Vector3 min, max;
            if (isPointEntity(entity)) {
                // A point entity has no geometry to measure, so its box comes from the selection;
                // min and max are used only when entityBox() reports success.
                if (selection.entityBox(entity, min, max)) box.add(min), box.add(max);
                break;
            }
            for (const Brush& brush : entity.brushes) addBox(box, brush.bounds);
            for (const Patch& patch : entity.patches) addBox(box, patch.bounds);
            for (const Mesh& mesh : entity.meshes) addBox(box, mesh.bounds);
            break;
        }
    }
    return box;
}

void setLine(QTreeWidgetItem& item, const std::string& line, const MapTreeObject& object) {
    const QString text = QString::fromStdString(line);
    // The text is set only when it differs, which spares the view needless updates when most lines
    // stay the same on a sync.
    if (item.text(0) != text) item.setText(0, text);
    item.setData(0, kEntityRole, object.entity);
    item.setData(0, kKindRole, static_cast<int>(object.kind));
    item.setData(0, kIndexRole, object.index);
}
}  // namespace

std::vector<std::string> mapTreeLines(const Entity& entity, int index) {
    std::vector<std::string> lines;
    lines.reserve(1 + entity.brushes.size() + entity.patches.size() + entity.meshes.size());
    lines.push_back("entity " + std::to_string(index) + " [" + entity.className() + "]");
    for (size_t b = 0; b < entity.brushes.size(); ++b) lines.push_back("brush " + std::to_string(b));
    for (size_t p = 0; p < entity.patches.size(); ++p) lines.push_back("patch " + std::to_string(p));
    for (size_t m = 0; m < entity.meshes.size(); ++m)
        lines.push_back("mesh " + std::to_string(m) + "(" + entity.meshes[m].name + ")");
    return lines;
}

MapTreePage::MapTreePage(const ToolPageContext& context, QWidget* parent) : ToolPage(160, context, parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->addWidget(new QLabel("[Daha tamamlanmadi]", this));
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QString("ctl%1").arg(kMapTreeView));
    tree_->setHeaderHidden(true);
    // The marks show the document's selection; clicks change it through choose().
    tree_->setSelectionMode(QAbstractItemView::NoSelection);
    column->addWidget(tree_, 1);
    auto* refresh = new QPushButton("Guncelle", this);
    refresh->setObjectName(QString("ctl%1").arg(kMapTreeRefresh));
    column->addWidget(refresh);

    connect(refresh, &QPushButton::clicked, this, [this] { rebuild(); });
    // The signal carries no modifier keys, so their state is asked for when the click arrives.
    connect(tree_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        const Qt::KeyboardModifiers held = QGuiApplication::keyboardModifiers();
        Modifiers modifiers;
        modifiers.shift = held.testFlag(Qt::ShiftModifier);
        modifiers.ctrl = held.testFlag(Qt::ControlModifier);
        choose(item, modifiers);
    });
    // The first click of a double click also arrives as itemClicked, so choose() has usually run
    // on the item before the views are centred.
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { centreOn(item); });
    // The page polls instead of being told of changes, so edits made elsewhere show up after about
    // one period.
    follower_ = new QTimer(this);
    connect(follower_, &QTimer::timeout, this, [this] { follow(); });
    follower_->start(kFollowPeriod);
    rebuild();
}

MapTreePage::~MapTreePage() = default;

MapTreeObject MapTreePage::objectOf(const QTreeWidgetItem* item) {
    // Without an item the default object is returned; its entity of -1 makes flagsOf() and boxOf()
    // come back empty.
    if (!item) return {};
    return {item->data(0, kEntityRole).toInt(), static_cast<MapTreeObject::Kind>(item->data(0, kKindRole).toInt()),
            item->data(0, kIndexRole).toInt()};
}

// Clearing first also closes the open branches, which follow() takes care to keep.
void MapTreePage::rebuild() {
    tree_->clear();
    syncLines();
    syncMarks();
}

void MapTreePage::follow() {
    const Selection* selection = context_.tools ? context_.tools->selection : nullptr;
    if (!selection) return;
    // syncLines() ends with syncMarks(), which stores the selection number, so when both numbers
    // moved the marks are not done a second time. Comparing for inequality also notices a number
    // that went down.
    if (selection->document.revision() != shownRevision_) syncLines();
    if (selection->document.selectionRevision() != shownSelection_) syncMarks();
}

void MapTreePage::syncLines() {
    const Selection* selection = context_.tools ? context_.tools->selection : nullptr;
    if (!selection) return;
    const MapDocument& document = selection->document;
    // Painting is held back until the lines are complete, so the half-updated tree is not shown.
    tree_->setUpdatesEnabled(false);
    // Items are matched by position: surplus ones go from the end, and taking an item out hands
    // over its ownership, hence the delete. If entity 1 of 4 is removed, the last item goes and
    // items 1 and 2 are relabelled for the entities that moved up.
    const int entities = static_cast<int>(document.entities.size());
    while (tree_->topLevelItemCount() > entities) delete tree_->takeTopLevelItem(tree_->topLevelItemCount() - 1);
    for (int e = 0; e < entities; ++e) {
        const Entity& entity = document.entities[static_cast<size_t>(e)];
        // Entities are visited in order, so e can at most equal the item count. With 3 items and 5
        // entities, one item is added at e = 3 and another at e = 4.
        if (e == tree_->topLevelItemCount()) tree_->addTopLevelItem(new QTreeWidgetItem());
        QTreeWidgetItem& root = *tree_->topLevelItem(e);
        const std::vector<std::string> lines = mapTreeLines(entity, e);
        setLine(root, lines[0], {e, MapTreeObject::Entity, -1});
        const int children = static_cast<int>(lines.size()) - 1;
        while (root.childCount() > children) delete root.takeChild(root.childCount() - 1);
        for (int c = 0; c < children; ++c) {
            if (c == root.childCount()) root.addChild(new QTreeWidgetItem());
            // The + 1 skips the entity's own line at the front.
            setLine(*root.child(c), lines[static_cast<size_t>(c) + 1], childObject(entity, e, c));
        }
    }
    tree_->setUpdatesEnabled(true);
    shownRevision_ = document.revision();
    // Lines that moved carry other objects now.
    syncMarks();
}

void MapTreePage::syncMarks() {
    Selection* selection = context_.tools ? context_.tools->selection : nullptr;
    if (!selection) return;
    MapDocument& document = selection->document;
    // The state is worked out afresh from the flags for each item, so selections made in the views
    // and in the tree are treated alike.
    const auto mark = [&](QTreeWidgetItem& item) {
        const bool selected = allSet(flagsOf(document, objectOf(&item)));
        if (item.isSelected() != selected) item.setSelected(selected);
    };
    for (int e = 0; e < tree_->topLevelItemCount(); ++e) {
        QTreeWidgetItem& root = *tree_->topLevelItem(e);
        mark(root);
        for (int c = 0; c < root.childCount(); ++c) mark(*root.child(c));
    }
    shownSelection_ = document.selectionRevision();
}

void MapTreePage::choose(QTreeWidgetItem* item, const Modifiers& modifiers) {
    Selection* selection = context_.tools ? context_.tools->selection : nullptr;
    // In the other selection kinds a click on the tree has no effect.
    if (!selection || !item || selection->kind != SelectionKind::Objects) return;
    std::vector<SelectedFlag*> flags = flagsOf(selection->document, objectOf(item));
    if (flags.empty()) return;
    // The click rule gets one answer for the whole group, so a partly selected brush entity is
    // treated as unselected.
    switch (clickRule(allSet(flags), modifiers)) {
        case ClickOutcome::Unchanged: return;
        case ClickOutcome::Deselect:
            for (SelectedFlag* flag : flags) *flag = 0;
            break;
        case ClickOutcome::Replace:
            // The flag pointers were collected before this call, so it relies on clearAll()
            // leaving the object lists in place.
            selection->clearAll();
            [[fallthrough]];
        case ClickOutcome::Add:
            for (SelectedFlag* flag : flags) *flag = 1;
            break;
    }
    // The flags were written directly, past the selection's own bookkeeping, so the counts have to
    // be renewed before the bounds and the class field are shown.
    selection->recount();
    selection->document.touchSelection();
    ShowSelectionBounds(*context_.tools, kBoundsDepthAxis);
    context_.tools->refreshClassField();
    refresh();
    // Updates the marks at once instead of at the next timer tick, and stores the new selection
    // number so that the tick finds nothing left to do.
    syncMarks();
}

void MapTreePage::centreOn(QTreeWidgetItem* item) {
    const Selection* selection = context_.tools ? context_.tools->selection : nullptr;
    if (!selection || !item || !context_.centreViews) return;
    const Bounds box = boxOf(*selection, objectOf(item));
    // An empty box has no centre to go to, so the views stay where they are.
    if (!box.isEmpty()) context_.centreViews(box);
}

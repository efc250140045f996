/*
 * Turns the selection into lines of text, lets the user mark some of them and rebuilds the
 * selection from the marked ones. RunAdjustSelectionDialog drives this: the dialog fills its list
 * from selectionLines, and after OK the result of markedLines goes to reselectLines. The text is
 * the only link back to the objects, so the format written and the one parsed must change
 * together, and the indexes hold only while the document's lists keep their order.
 */
#include "app/dialogs/AdjustSelectionDialog.h"

#include <cstdio>
#include <strings.h>

#include <QListWidget>
#include <QVBoxLayout>

#include "app/dialogs/DialogControls.h"
#include "app/dialogs/ObjectQueries.h"
#include "edit/Selection.h"

namespace {
constexpr int kOkButton = 1092;
constexpr int kCancelButton = 1093;

template <typename Object>
void selectAt(std::vector<Object>& list, int index) {
    if (index >= 0 && static_cast<size_t>(index) < list.size()) list[static_cast<size_t>(index)].selected = 1;
}
}  // namespace

std::vector<std::string> selectionLines(const MapDocument& document) {
    std::vector<std::string> lines;
    for (size_t e = 0; e < document.entities.size(); ++e) {
        const Entity& entity = document.entities[e];
        const int index = static_cast<int>(e);
        const std::string name = entity.className();
        // Entity 0 is the world: it gets no line of its own, but its brushes, meshes and patches
        // are listed below.
        if (entity.selected && e != 0) lines.push_back(formatText("entity %d [%s]", index, name.c_str()));
        for (size_t b = 0; b < entity.brushes.size(); ++b) {
            const Brush& brush = entity.brushes[b];
            if (!brush.selected) continue;
            Vector3 size = boxSize(brush.bounds);
            lines.push_back(formatText("entity %d brush %d [%s], [%.1fx%.1fx%.1f]", index, static_cast<int>(b),
                                       name.c_str(), size.x, size.y, size.z));
        }
        for (size_t m = 0; m < entity.meshes.size(); ++m)
            if (entity.meshes[m].selected)
                lines.push_back(formatText("entity %d mesh %d [%s]", index, static_cast<int>(m), name.c_str()));
        for (size_t p = 0; p < entity.patches.size(); ++p)
            if (entity.patches[p].selected)
                lines.push_back(formatText("entity %d patch %d [%s]", index, static_cast<int>(p), name.c_str()));
    }
    return lines;
}

void reselectLines(Selection& selection, const std::vector<std::string>& lines) {
    // Everything is cleared first, so an empty list of lines leaves nothing selected.
    selection.clearAll();
    std::vector<Entity>& entities = selection.document.entities;
    for (const std::string& line : lines) {
        char word[64] = {}, kind[64] = {};
        int entityIndex = -1, objectIndex = -1;
        // "entity 2 [isik_lamba]" fills three fields, as nothing is left for the last number;
        // "entity 0 brush 3 [worldspawn], ..." fills four and the rest is ignored. The width of 63
        // leaves room for the terminating zero in the arrays of 64.
        int fields = std::sscanf(line.c_str(), "%63s %d %63s %d", word, &entityIndex, kind, &objectIndex);
        if (fields < 3 || entityIndex < 0 || static_cast<size_t>(entityIndex) >= entities.size()) continue;
        Entity& entity = entities[static_cast<size_t>(entityIndex)];
        if (fields == 3) {
            if (entityIndex != 0) entity.selected = 1;
        } else if (strcasecmp(kind, "brush") == 0) {
            selectAt(entity.brushes, objectIndex);
        } else if (strcasecmp(kind, "mesh") == 0) {
            selectAt(entity.meshes, objectIndex);
        } else if (strcasecmp(kind, "patch") == 0) {
            selectAt(entity.patches, objectIndex);
        }
    }
    // The flags were set directly on the objects, so the selection has to count them again here.
    selection.recount();
    selection.document.touchSelection();
}

AdjustSelectionDialog::AdjustSelectionDialog(const MapDocument& document, QWidget* parent) : QDialog(parent) {
    nameDialog(this, kAdjustSelectionDialog, "Secimi ayarla");
    list_ = makeControl<QListWidget>(kAdjustSelectionList, this);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Rows sort as text, entity 10 before entity 2, so a row number does not tell which object it
    // stands for.
    list_->setSortingEnabled(true);
    for (const std::string& line : selectionLines(document)) list_->addItem(toQt(line));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(makeOkCancel(this, kOkButton, kCancelButton));
    resize(360, 300);
}

std::vector<std::string> AdjustSelectionDialog::markedLines() const {
    std::vector<std::string> lines;
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row)->isSelected()) lines.push_back(fromQt(list_->item(row)->text()));
    return lines;
}

bool RunAdjustSelectionDialog(QWidget* parent, Selection& selection) {
    AdjustSelectionDialog dialog(selection.document, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    reselectLines(selection, dialog.markedLines());
    return true;
}

/*
 * Carries the tools' requests to the editor, the selection and the window hooks, with a fallback
 * where one of them is absent. Without an editor, edits and drag moves run their change directly,
 * so the document changes but no undo step is made. A drag runs as beginDrag, then dragTo for the
 * moves, then endDrag.
 */
#include "tools/ToolContext.h"

#include "edit/Editor.h"
#include "edit/Selection.h"

void ToolContext::edit(const std::string& caption, const std::function<void()>& change,
                       const std::vector<const void*>& also) const {
    if (editor != nullptr) editor->transaction(caption, change, Editor::Reach::Selection, also);
    else change();
}

void ToolContext::beginDrag(const std::string& caption) const {
    if (editor != nullptr) editor->beginDrag(caption);
}

void ToolContext::dragTo(const std::function<void()>& change) const {
    if (editor != nullptr) editor->dragTo(change);
    else change();
}

// When the editor's endDrag returns false, nothing is refreshed here.
void ToolContext::endDrag() const {
    // A new step changes the undo items and the status fields.
    if (editor != nullptr && editor->endDrag()) refreshViewsAndStatus();
}

int ToolContext::selectionKind() const {
    return selection != nullptr ? static_cast<int>(selection->kind) : kindWithoutSelection_;
}

void ToolContext::setSelectionKind(int kind) {
    if (selection == nullptr) {
        kindWithoutSelection_ = kind;
        return;
    }
    // The cast is unchecked, so callers must pass a number that is a SelectionKind.
    selection->kind = static_cast<SelectionKind>(kind);
    // The views draw each kind differently.
    selection->document.touchSelection();
}

// Zero means no snapping: snapToGrid returns its input unless the grid is positive.
float ToolContext::gridSize() const { return selection != nullptr ? selection->settings.grid() : 0.0f; }

void ToolContext::invalidateViews() const {
    if (hooks.invalidateViews) hooks.invalidateViews();
}

void ToolContext::refreshViewsAndStatus() const {
    if (hooks.refreshViewsAndStatus) hooks.refreshViewsAndStatus();
    else invalidateViews();
}

void ToolContext::refreshClassField() const {
    if (hooks.refreshClassField) hooks.refreshClassField();
}

Vector3 ToolContext::viewDirection() const {
    // Looking down when no perspective view tells otherwise.
    return hooks.viewDirection ? hooks.viewDirection() : Vector3{0.0f, 0.0f, -1.0f};
}

#pragma once
#include <functional>

#include <string>
#include <vector>

#include "core/Vector3.h"
#include "tools/ToolState.h"

struct Entity;
struct TextureInfo;
class Editor;
class Prompt;
class Selection;

// What the tools ask of the windows around them. Every hook may be left empty.
struct ToolHooks {
    // The four views must be drawn again.
    std::function<void()> invalidateViews;
    // The status bar's size field: B - A of the region (the field shows absolute values).
    std::function<void(const Vector3& extent)> showRegionSize;
    // Redraw the views and rewrite the status bar's selection and size fields; without it the
    // views are invalidated.
    std::function<void()> refreshViewsAndStatus;
    // The status bar's class field (the selection's class name changed).
    std::function<void()> refreshClassField;
    // The texture panel shows the current texture again (after a pick of texture or parameters).
    std::function<void()> texturePanelChanged;
    // The texture panel's fields read into the texture (before parameters are applied to a face).
    std::function<void(TextureInfo& texture)> readTexturePanel;
    // The entity dialog for a new point entity: the dialog's entity on OK, null on Cancel.
    std::function<Entity*()> newPointEntityDialog;
    // The perspective view's viewing direction, for the view orientation of textures.
    std::function<Vector3()> viewDirection;
};

// The state, the selection (with the document and the editing settings, whose grid spacing the
// tools use) and the user questions the work-mode tools work with.
struct ToolContext {
    ToolState state;
    Selection* selection = nullptr;  // without it nothing but the region changes
    Prompt* prompt = nullptr;        // the cut tool's refusal; without it the cut is not tried
    Editor* editor = nullptr;        // records the tools' edits; without it they are not undoable
    ToolHooks hooks;

    // Runs an edit of the document as one undo step (directly without an editor).
    // `also`: objects changed besides the selection (see Editor::transaction).
    void edit(const std::string& caption, const std::function<void()>& change,
              const std::vector<const void*>& also = {}) const;
    // A drag of the selection: one undo step from press to release, each move applied to the
    // state at the press (directly without an editor).
    void beginDrag(const std::string& caption) const;
    void dragTo(const std::function<void()>& change) const;
    void endDrag() const;
    // What clicks select: the selection's kind, its one owner (kept here only while there is no
    // selection). Setting it does not clear the selection.
    int selectionKind() const;
    void setSelectionKind(int kind);
    float gridSize() const;
    void invalidateViews() const;
    void refreshViewsAndStatus() const;
    void refreshClassField() const;
    Vector3 viewDirection() const;

private:
    int kindWithoutSelection_ = kSelectObjects;
};

// The selection kind under the plain name the drawing code and the shell use: reads and sets
// the tools' kind.
class SelectionKindField {
public:
    explicit SelectionKindField(ToolContext& tools) : tools_(tools) {}
    operator int() const { return tools_.selectionKind(); }
    SelectionKindField& operator=(int kind) {
        tools_.setSelectionKind(kind);
        return *this;
    }

private:
    ToolContext& tools_;
};

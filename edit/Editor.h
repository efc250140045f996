#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "core/MapDocument.h"
#include "edit/History.h"
#include "edit/Selection.h"
#include "edit/Transforms.h"

// The one way into the document: every edit runs as a transaction, which records what the
// edit changed as one undo step and raises the document's revision.
//
//   editor.transaction("Silme", [&] { selection.deleteSelected(); });
//   editor.transaction("Doku degistirme", [&] { document.replaceTexture(a, b); }, Reach::Document);
//
//   // A drag: one step from press to release, each move re-applied to the state at the press.
//   editor.beginDrag("Tasima");
//   editor.dragTo([&] { moveSelection(selection, pointerNow - pointerAtPress); });  // every move
//   editor.endDrag();  // or cancelDrag() to put the press state back
//
// The edit itself declares nothing. With Reach::Selection (the default) the transaction keeps,
// before the edit runs, a copy of every object the selection covers (an object with any selected
// flag in it or on its entity, the world's keys, the loose vertices, any entity other than the
// world that is selected or holds a selected object) and notes where every other object sits.
// The edit may change or delete what the selection covers, add objects and entities, and
// remove empty entities; the other objects may move in their lists but must not change. An edit
// that changes objects the selection does not cover (CSG against the map, texture replace over
// the whole map) passes Reach::Document: the whole document is copied first and compared after;
// one that changes a few known objects besides the selection names them in `also`.
// Selection changes alone are not steps; a transaction that changed nothing leaves no step.
// Between transactions the editor keeps the selection and the objects' places the last one left
// (and the world's keys and loose vertices, when it did not change them), and starts the next
// from them while the document's revision, its lists and the flags' epoch (see
// core/SelectedFlag.h) stand still; an edit that only changed flagged objects in place is
// then compared copy by copy, and undo and redo lower only the known flags, so their cost follows
// the selection and the change, not the map.
// Face flags are read only in brushes whose `faceFlagged` mark is up: code that raises a face's
// flag raises its brush's mark too, or touches the selection's revision (the editor then reads
// every face once more before the next transaction).
// A transaction started inside another joins it; one started during a drag ends the drag first,
// as undo and redo do.
class Editor {
public:
    enum class Reach { Selection, Document };

    Editor(MapDocument& document, Selection& selection);
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    MapDocument& document;
    Selection& selection;
    History history;

    // Objects (Brush, Mesh, Patch or Entity addresses in the document) an edit changes besides
    // the selection, such as the face a click textures.
    using Objects = std::vector<const void*>;

    // Runs the edit as one step named caption; true when it changed the document.
    bool transaction(const std::string& caption, const std::function<void()>& edit,
                     Reach reach = Reach::Selection, const Objects& also = {});

    // moveSelection as a transaction. While the known selection is whole brushes only, the step
    // keeps the move itself (see MoveStep) instead of copies of the brushes.
    bool move(const std::string& caption, const Vector3& delta, const AxisMask& mask = kAllAxes);

    void beginDrag(const std::string& caption, Reach reach = Reach::Selection);
    // Puts back the state at beginDrag, then runs the edit; without a drag it runs as a transaction.
    void dragTo(const std::function<void()>& edit);
    bool endDrag();
    void cancelDrag();
    bool dragging() const;

    bool canUndo() const { return history.canUndo(); }
    bool canRedo() const { return history.canRedo(); }
    // The step's name, empty when there is none.
    const std::string& undoCaption() const { return history.undoCaption(); }
    const std::string& redoCaption() const { return history.redoCaption(); }
    // False, doing nothing, when there is nothing to undo (redo).
    bool undo();
    bool redo();
    // A new or opened map starts with an empty history.
    void clearHistory();

    // Whether the last transaction started from what the one before left known (its selection
    // and where every object was) instead of reading the whole map.
    bool recordedFromKnown() const;
    // For checks: false when the editor would take as known a selection or places that a walk
    // of the whole map contradicts.
    bool knownHolds() const;

    struct Recording;

private:
    void openRecording(const std::string& caption, Reach reach, const Objects& also);
    // Keeps the finished recording's buffers for the next one.
    void closeRecording(std::unique_ptr<Recording> recording);
    // The brushes' face marks are right at the document's present revisions.
    void noteMarked();
    bool commit(Recording& recording);
    void run(const std::function<void()>& edit);
    bool restoreStart(Recording& recording);
    // Puts a step in place; true when it went from the flags the editor knew.
    bool applyStep(HistoryStep& step, bool toAfter);
    // The move as a MoveStep; false, with the document as it was, when it cannot be one.
    bool recordMove(const std::string& caption, const Vector3& delta);
    void settleStep(HistoryStep& step, bool toAfter);

    std::unique_ptr<Recording> open_;  // the transaction or drag being run
    std::unique_ptr<Recording> spare_;  // a finished one, kept for its buffers
    uint64_t markedRevision_ = 0, markedSelection_ = 0;
    bool drag_ = false;
    bool running_ = false;  // inside an edit's function
};

#pragma once
#include <cstdint>
#include <optional>

class Editor;
class Shell;

// Whether the document differs from the map file it was last read from or written to, told by
// the history's position: undoing back to the saved state is clean again, redoing away from it
// is not. An edit that left no step, and a saved state whose steps a later edit threw away,
// stay unsaved until the next save.
class UnsavedChanges {
public:
    void markSaved(Editor& editor);
    // The document matches no file at all (a recovered autosave).
    void markUnsaved() { savedMark_.reset(); }
    bool pending(const Editor& editor) const;

private:
    std::optional<uint64_t> savedMark_;
};

// Asked before New, Open and Exit throw the document away. With unsaved changes the user chooses:
// Yes saves first (an untitled map through the save chooser), No goes on, Cancel stops. True when
// the caller may go on; false after Cancel and after a save that failed or was cancelled, which
// the user is told stopped the action.
bool mayDiscardDocument(Shell& shell);

#pragma once
#include <cstdint>
#include <optional>

class MapDocument;
class Shell;

// Whether the document differs from the map file it was last read from or written to, told by
// the document's revision number at that moment.
class UnsavedChanges {
public:
    void markSaved(const MapDocument& document);
    // The document matches no file at all (a recovered autosave).
    void markUnsaved() { savedRevision_.reset(); }
    bool pending(const MapDocument& document) const;

private:
    std::optional<uint64_t> savedRevision_;
};

// Asked before New, Open and Exit throw the document away. With unsaved changes the user chooses:
// Yes saves first (an untitled map through the save chooser), No goes on, Cancel stops. True when
// the caller may go on; false after Cancel and after a save that failed or was cancelled, which
// the user is told stopped the action.
bool mayDiscardDocument(Shell& shell);

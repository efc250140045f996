#include "app/UnsavedChanges.h"

#include "app/EditorGlobals.h"
#include "app/Shell.h"

namespace {
constexpr const char* kCaption = "DivuDireor";
constexpr const char* kQuestion = "Haritada kaydedilmemis degisiklikler var. Kaydedilsin mi?";
constexpr const char* kNotSaved = "Harita kaydedilmedi; islem iptal edildi.";
}  // namespace

void UnsavedChanges::markSaved(Editor& editor) {
    // The file holds the document as it is now, edits without a step included.
    editor.history.checkSettled(editor.document.revision());
    savedMark_ = editor.history.mark();
}

bool UnsavedChanges::pending(const Editor& editor) const {
    // A revision past the settled one is an edit the history has not accounted for yet.
    return savedMark_ != editor.history.mark() || editor.document.revision() != editor.history.settledRevision();
}

bool mayDiscardDocument(Shell& shell) {
    const Editor& editor = shell.globals.editor;
    if (!shell.unsaved.pending(editor)) return true;
    switch (shell.ShowMessage(kQuestion, kCaption, MessageIcon::Question, MessageButtons::YesNoCancel)) {
        case MessageAnswer::No: return true;
        case MessageAnswer::Yes: break;
        default: return false;
    }
    // A save that went through leaves nothing pending; a cancelled chooser or a failed write does.
    shell.SaveCommand();
    if (!shell.unsaved.pending(editor)) return true;
    shell.ShowMessage(kNotSaved, kCaption, MessageIcon::Warning);
    return false;
}

#include "app/UnsavedChanges.h"

#include "app/EditorGlobals.h"
#include "app/Shell.h"

namespace {
constexpr const char* kCaption = "DivuDireor";
constexpr const char* kQuestion = "Haritada kaydedilmemis degisiklikler var. Kaydedilsin mi?";
constexpr const char* kNotSaved = "Harita kaydedilmedi; islem iptal edildi.";
}  // namespace

void UnsavedChanges::markSaved(const MapDocument& document) { savedRevision_ = document.revision(); }

bool UnsavedChanges::pending(const MapDocument& document) const { return savedRevision_ != document.revision(); }

bool mayDiscardDocument(Shell& shell) {
    const MapDocument& document = shell.globals.document;
    if (!shell.unsaved.pending(document)) return true;
    switch (shell.ShowMessage(kQuestion, kCaption, MessageIcon::Question, MessageButtons::YesNoCancel)) {
        case MessageAnswer::No: return true;
        case MessageAnswer::Yes: break;
        default: return false;
    }
    // A save that went through leaves nothing pending; a cancelled chooser or a failed write does.
    shell.SaveCommand();
    if (!shell.unsaved.pending(document)) return true;
    shell.ShowMessage(kNotSaved, kCaption, MessageIcon::Warning);
    return false;
}

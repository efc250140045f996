/*
 * Turns the editing tools' questions into calls on the shell and converts the results back to what
 * Prompt declares: a bool, or an optional string that is empty when nothing usable was chosen.
 */
#include "app/ShellPrompt.h"

#include <cstdlib>

#include "app/Shell.h"
#include "app/dialogs/EntityDialog.h"
#include "app/dialogs/SizeChoiceDialog.h"
#include "edit/BrushTools.h"

namespace {
MessageIcon platformIcon(Prompt::Icon icon) {
    switch (icon) {
        case Prompt::Icon::Information: return MessageIcon::Information;
        case Prompt::Icon::Warning: return MessageIcon::Warning;
        case Prompt::Icon::Question: return MessageIcon::Question;
        case Prompt::Icon::None: break;
    }
    return MessageIcon::None;
}
}  // namespace

void ShellPrompt::message(const std::string& text, const std::string& caption, Icon icon) {
    shell_.ShowMessage(text, caption, platformIcon(icon));
}

bool ShellPrompt::askYesNo(const std::string& text, const std::string& caption) {
    // An answer other than Yes counts as no.
    return shell_.ShowMessage(text, caption, MessageIcon::Question, MessageButtons::YesNo) == MessageAnswer::Yes;
}

std::optional<std::string> ShellPrompt::choose(const std::string& label, const std::vector<std::string>& choices,
                                               size_t preselected) {
    // The label alone picks the dialog number; a label other than kHollowSizeLabel gets the cut
    // size dialog.
    const int number = label == kHollowSizeLabel ? kThicknessDialog : kCutSizeDialog;
    const int chosen = shell_.RunDialog(number, [&] {
        std::optional<std::string> entry = RunSizeChoiceDialog(shell_.dialogParent(), label, choices, preselected);
        // Read as "%d" reads it: the leading number, 0 when there is none.
        return entry ? std::atoi(entry->c_str()) : 0;
    });
    // Cancel, text without a leading number and a negative number all end here as no choice.
    // Otherwise the text is rebuilt from the number, so "16 units" comes back as "16".
    if (chosen <= 0) return std::nullopt;
    return std::to_string(chosen);
}

bool ShellPrompt::editNewBrushEntity(Entity& keys) { return shell_.EditEntityKeys(kEntityNewBrush, keys); }

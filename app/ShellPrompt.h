#pragma once
#include "edit/Prompt.h"

class Shell;

// The editing tools' questions, asked through the shell: message boxes owned by the main window,
// the size dialogs 190 and 207, and the entity dialog for a new brush entity.
class ShellPrompt final : public Prompt {
public:
    explicit ShellPrompt(Shell& shell) : shell_(shell) {}

    void message(const std::string& text, const std::string& caption, Icon icon) override;
    bool askYesNo(const std::string& text, const std::string& caption) override;
    // The size dialog's result is the number chosen (0 for Cancel), as the dialogs report it.
    std::optional<std::string> choose(const std::string& label, const std::vector<std::string>& choices,
                                      size_t preselected) override;
    bool editNewBrushEntity(Entity& keys) override;

private:
    Shell& shell_;
};

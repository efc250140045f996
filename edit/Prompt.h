#pragma once
#include <optional>
#include <string>
#include <vector>

struct Entity;

// The few questions and messages the editing tools put to the user. The shell implements it on
// top of its dialogs; tests answer from a script. Nothing here may depend on a window system.
class Prompt {
public:
    enum class Icon { None, Information, Warning, Question };

    virtual ~Prompt() = default;
    // A message box with an OK button.
    virtual void message(const std::string& text, const std::string& caption, Icon icon) = 0;
    // A question (question icon) with Yes and No; true for Yes.
    virtual bool askYesNo(const std::string& text, const std::string& caption) = 0;
    // A drop-down list of choices under a label; the chosen text, or nothing on Cancel.
    virtual std::optional<std::string> choose(const std::string& label, const std::vector<std::string>& choices,
                                              size_t preselected) = 0;
    // The entity dialog for a new brush entity, started from the keys given; true on OK, with the
    // keys as the user left them.
    virtual bool editNewBrushEntity(Entity& keys) = 0;
};

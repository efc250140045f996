#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QMenuBar;
class CommandTable;

// One line of menu 111. depth 0 lines are the menus of the bar; a line with command 0 opens a
// submenu whose lines follow one level deeper; a line without caption is a separator.
struct MenuLine {
    int depth;
    int command;
    const char* caption;  // text after "\t" is the shortcut shown, not a bound key
    bool checkable;
};

const std::vector<MenuLine>& mainMenuLines();

// Menu 111 built from mainMenuLines into a menu bar. Every action carries its command number as
// data and as object name "cmd<number>", and goes through dispatch. The check marks belong to the
// shell: a click does not toggle them by itself.
class MainMenu {
public:
    MainMenu(QMenuBar& bar, const CommandTable& commands, std::function<void(int)> dispatch);

    // Every action of the number (40056 has two).
    const std::vector<QAction*>& actions(int command) const;
    bool isChecked(int command) const;
    void setChecked(int command, bool checked);
    // Clears the marks of the group and sets the one of command.
    void setRadio(const std::vector<int>& group, int command);
    void setEnabled(int command, bool enabled);
    void setText(int command, const std::string& caption);
    // Enables exactly the items that have a handler now.
    void updateEnabled(const CommandTable& commands);

private:
    std::map<int, std::vector<QAction*>> actions_;
};

#pragma once
#include <functional>
#include <map>

class Shell;

// Menu command number -> handler. Each group of commands lives in its own file with an install
// function (installFileCommands, ...) that installAllCommands calls; a menu item is enabled exactly
// when its number has a handler.
class CommandTable {
public:
    using Handler = std::function<void(Shell&)>;

    void add(int command, Handler handler) { handlers_[command] = std::move(handler); }
    bool has(int command) const { return handlers_.count(command) != 0; }
    // False when the number has no handler (the default handling: nothing happens).
    bool run(Shell& shell, int command) const;

private:
    std::map<int, Handler> handlers_;
};

// Numbered modal dialogs (129 settings, 180 shape builder, ...): number -> function that builds,
// runs and returns the dialog's result. The shell runs them through the platform.
class DialogTable {
public:
    using Runner = std::function<int(Shell&)>;

    void add(int number, Runner runner) { runners_[number] = std::move(runner); }
    bool has(int number) const { return runners_.count(number) != 0; }
    const Runner* find(int number) const;

private:
    std::map<int, Runner> runners_;
};

void installShellCommands(CommandTable& table);  // bars, grid, perspective mode, exit, web links
void installFileCommands(CommandTable& table);   // new, open, save, save as
void installEditCommands(CommandTable& table);   // copy, paste, delete, snap, to world, adjust selection
void installEntityCommands(CommandTable& table); // object properties, world keys, link to entity
void installBrushCommands(CommandTable& table);  // carve, hollow, smooth, detail, structural
void installToolCommands(CommandTable& table);   // statistics, inspector, shader generator, background, about
void installCompileCommands(CommandTable& table); // the compile dialog
void installPreviewCommands(CommandTable& table); // the level preview of a chosen LEV file
void installMeshCommands(CommandTable& table);     // the Mesh menu: the mesh page's operations
void installSettingsCommands(CommandTable& commands, DialogTable& dialogs);  // settings dialog and command
void installAllCommands(CommandTable& commands, DialogTable& dialogs);

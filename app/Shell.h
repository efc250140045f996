#pragma once
#include <memory>
#include <string>

#include <QPoint>

#include "app/Autosave.h"
#include "app/CommandTable.h"
#include "app/Platform.h"
#include "app/ShellPrompt.h"
#include "app/ShellState.h"
#include "app/UnsavedChanges.h"

struct Entity;

class EditorGlobals;
class MainMenu;
class QWidget;

// The editor's process frame: start-up in its fixed order, the main window with its layout, the
// bars, the menu dispatch, the editing state setters and shutdown. One instance lives while the
// editor runs; it works on the process-wide objects of EditorGlobals and asks the user through
// a Platform.
class Shell {
public:
    Shell(EditorGlobals& globals, Platform& platform);
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    // The live shell, or null.
    static Shell* current();

    ShellState state;
    EditorGlobals& globals;
    Platform& platform;
    CommandTable commands;
    DialogTable dialogs;
    // Builders of the bars' contents, called each time a bar host is created.
    std::function<void(Shell&, QWidget& host)> fillButtonBar, fillToolBar;

    // Start-up up to the message loop, with paths built from the given current directory.
    void startUp(const std::string& currentDirectory);
    // The message loop, then the after-loop teardown; returns the process exit code.
    int run();
    // Closes the main window as the close box does (after the unsaved-changes question, then shutdown).
    void closeMainWindow();
    bool isShutDown() const { return shutDown_; }

    MainWindow* mainWindow() const { return state.mainWindow; }
    // The owner of dialogs and message boxes: the main window.
    QWidget* dialogParent() const;
    QWidget* client() const;
    MainMenu& menu() const { return *menu_; }
    StatusBar* statusBar() const { return state.statusBar; }
    OrthoView* viewXY() const { return state.viewXY; }
    OrthoView* viewYZ() const { return state.viewYZ; }
    OrthoView* viewXZ() const { return state.viewXZ; }
    PerspectiveView* viewPers() const { return state.viewPers; }

    // Layout and windows.
    void LayoutWindows();
    void SetSplitCentre(QPoint screenPoint);
    void RedrawViews();
    void AddTooltip(QWidget* dialog, int control, const std::string& text);
    void AddWindowTooltip(QWidget* window, const std::string& text);
    void ShowButtonBar();
    void HideButtonBar();
    void ShowToolBar();
    void HideToolBar();
    bool IsButtonBarShown() const;
    bool IsToolBarShown() const;

    // Editing state.
    void SetWorkMode(int mode);
    void SetSelectionKind(int kind);
    // Objects -> vertices -> triangles -> edges -> objects, then refresh (F6, button 1094).
    void CycleSelectionKind();
    void SetGridSize(float size);
    void HalveGrid();
    void DoubleGrid();
    void SetPerspectiveMode(int mode);
    void RefreshViewsAndStatus();
    void RefreshClassField();
    void UpdateTitle();
    // Undo and redo items: enabled only with a step to take, named after it.
    void UpdateUndoItems();
    void UndoCommand();
    void RedoCommand();
    // A short warning in the button bar's field 1212 with the exclamation sound; the field is
    // emptied 5000 ms later (a newer message restarts the wait).
    void ShowImportantMessage(const std::string& text);
    // "bounds": the region shows the selection's box in the modify work mode, else it is reset.
    void ShowBounds();
    // Copies the options the selection and transforms read (grid, grab from centre, texture lock,
    // patch densities) and the entity class boxes into the selection.
    void SyncEditSettings();
    // Reads the shader scripts under basepath + "/scripts/" again and logs what they hold.
    void ReloadShaders();

    // Menu command dispatch; unknown numbers do nothing.
    void HandleCommand(int command);
    // The key handler: function keys, then the first row of the key-down table that matches.
    void HandleKey(int code);
    // Runs a numbered modal dialog through the platform; 0 when none is registered.
    int RunDialog(int number);
    // Runs the numbered dialog that run builds and executes, through the platform; its result.
    int RunDialog(int number, const std::function<int()>& run);
    // The entity dialog (175) on keys in one of its six modes; true for OK.
    bool EditEntityKeys(int mode, Entity& keys);
    // Message box owned by the main window.
    MessageAnswer ShowMessage(const std::string& text, const std::string& caption = "",
                              MessageIcon icon = MessageIcon::None, MessageButtons buttons = MessageButtons::Ok);

    // Map files (New, Open, Save, Save as).
    void NewMap();
    // False, with a message naming the path, when the file could not be read whole.
    bool OpenMap(const std::string& path);
    // Clears the selection and writes the document; false, with a message, when the write failed.
    bool SaveMap(const std::string& path);
    void OpenCommand();
    void SaveCommand();
    void SaveAsCommand();

    // Edit commands.
    void CopyCommand();
    void PasteCommand();
    // Deletes the selection while the region shows its bounds (the Delete key and "Sil").
    void DeleteCommand();
    // Moves the selection, keeping its size, to the middle of the XY view (z from the YZ view).
    void PlaceSelectionAtViewCentre();
    // 40056: the one selected object's dialog, the world's keys when nothing is selected.
    void ObjectProperties();
    // Ctrl+Enter: the keys of the selected entity in the entity dialog.
    void EntityProperties();
    // Ctrl+E: the selected brushes, meshes and patches into a brush entity.
    void LinkToEntity();
    // 40130: the world entity's keys.
    void WorldSpawnKeys();

    // The editing tools' questions go through this.
    ShellPrompt prompt{*this};
    // Whether the document holds changes that its map file does not.
    UnsavedChanges unsaved;
    Autosave autosave{*this};

private:
    void createWindows();
    void shutDownWindows();

    std::unique_ptr<MainMenu> menu_;
    bool shutDown_ = false;
    int importantTimer_ = 0;
};

#pragma once
#include <memory>
#include <string>

#include <QPoint>

#include "app/CommandTable.h"
#include "app/Platform.h"
#include "app/ShellState.h"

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
    // Closes the main window as the close box does (shutdown runs, no question is asked).
    void closeMainWindow();
    bool isShutDown() const { return shutDown_; }

    MainWindow* mainWindow() const { return state.mainWindow; }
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
    void SetGridSize(float size);
    void HalveGrid();
    void DoubleGrid();
    void SetPerspectiveMode(int mode);
    void RefreshViewsAndStatus();
    void RefreshClassField();
    void UpdateTitle();
    // Copies the options the selection and transforms read (grid, grab from centre, texture lock,
    // patch densities) and the entity class boxes into the selection.
    void SyncEditSettings();

    // Menu command dispatch; unknown numbers do nothing.
    void HandleCommand(int command);
    // The key handler: function keys, then the first row of the key-down table that matches.
    void HandleKey(int code);
    // Runs a numbered modal dialog through the platform; 0 when none is registered.
    int RunDialog(int number);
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

private:
    void createWindows();
    void shutDownWindows();

    std::unique_ptr<MainMenu> menu_;
    bool shutDown_ = false;
};

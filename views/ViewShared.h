#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "edit/Selection.h"
#include "tools/ToolContext.h"
#include "tools/ToolState.h"

class MapDocument;
class Options;
class EntDefs;
class TexMgr;
class OrthoView;
class PerspectiveView;
class QMenu;

// Perspective drawing modes as the shell numbers them.
enum PerspectiveModeValue { kPerspectiveWire = 0, kPerspectiveFlat = 1, kPerspectiveTextured = 2 };

// What the four views draw, the editing state they read and what they ask of the shell. The shell
// owns one, keeps its fields current and hands it to every view; a view draws nothing while
// document or options is unset.
struct ViewShared {
    ViewShared();
    ViewShared(const ViewShared&) = delete;
    ViewShared& operator=(const ViewShared&) = delete;

    MapDocument* document = nullptr;
    Options* options = nullptr;
    EntDefs* entDefs = nullptr;    // point-entity boxes, colours, icons and the context menu's classes
    TexMgr* texMgr = nullptr;      // textures of the perspective view; checker-free without it

    // The work-mode tools with their state (mode, selection kind, region, current texture, cut
    // side). The shell sets tools.selection, tools.prompt and the hooks it serves; the views fill
    // invalidateViews and viewDirection themselves.
    ToolContext tools;
    // The mode and the selection's kind under the names the drawing code and the shell use.
    int& workMode = tools.state.workMode;
    SelectionKindField selectionKind{tools};
    int perspectiveMode = kPerspectiveTextured;
    // Draws every primitive plainly in order, without the shortcuts that keep painting fast (the
    // picture to compare those against).
    bool referenceDrawing = false;

    // The shared key-down table (256 entries, one per virtual-key code). Views set and clear it.
    uint8_t* keyDown = nullptr;
    bool leftDown = false, rightDown = false;  // mouse button flags

    // ---- what only the shell can do; each may be left empty ----
    // Called on every key-down the view passes on (the shell's key handler).
    std::function<void(int code)> handleKey;
    // Shows a view failure to the user in a message box ("Failed to create rendering OGL context",
    // "Failed to unproject"); without it the text goes to the console.
    std::function<void(const char* text)> reportError;
    // A menu command of the main menu (the context menu's Copy, Paste and object properties).
    std::function<void(int command)> runCommand;
    // The short warning in the button bar.
    std::function<void(const std::string& text)> showImportantMessage;
    // The status bar's cursor position field.
    std::function<void(const std::string& text)> showPosition;
    // Moves the split point of the four views to a screen (global) position.
    std::function<void(int screenX, int screenY)> setSplitCentre;
    // Runs a context menu at a screen position and returns the chosen action's number, 0 for
    // none; empty: the menu runs modally at the cursor (tests answer here instead).
    std::function<int(QMenu& menu, int screenX, int screenY)> runContextMenu;

    OrthoView* viewXY = nullptr;
    OrthoView* viewXZ = nullptr;
    OrthoView* viewYZ = nullptr;
    PerspectiveView* viewPers = nullptr;

    bool isKeyDown(int code) const { return keyDown && code >= 0 && code < 256 && keyDown[code] != 0; }
    // Shift, Ctrl and "B" as the selection reads them.
    Modifiers heldModifiers() const;
    void clearInput();
    void report(const char* text) const;
    // Schedules a repaint of every view that is set.
    void redrawAll() const;
};

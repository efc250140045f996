#pragma once
#include <cstdint>
#include <functional>

class MapDocument;
class Options;
class EntDefs;
class TexMgr;
class OrthoView;
class PerspectiveView;

// Selection kinds, work modes and perspective drawing modes as the shell numbers them.
enum SelectionKindValue { kSelectObjects = 0, kSelectTriangles = 1, kSelectVertices = 2, kSelectEdges = 3 };
enum WorkModeValue { kWorkModify = 0, kWorkPlaceEntity = 1, kWorkPlaceBrush = 2, kWorkApplyTexture = 3, kWorkCut = 4 };
enum PerspectiveModeValue { kPerspectiveWire = 0, kPerspectiveFlat = 1, kPerspectiveTextured = 2 };

// What the four views draw and the editing state they read. The shell owns one, keeps its fields
// current and hands it to every view; a view draws nothing while document or options is unset.
struct ViewShared {
    MapDocument* document = nullptr;
    Options* options = nullptr;
    EntDefs* entDefs = nullptr;    // point-entity boxes, colours and icons; default boxes without it
    TexMgr* texMgr = nullptr;      // textures of the perspective view; checker-free without it

    int workMode = kWorkModify;
    int selectionKind = kSelectObjects;
    int perspectiveMode = kPerspectiveTextured;

    // The shared key-down table (256 entries, one per virtual-key code). Views set and clear it.
    uint8_t* keyDown = nullptr;
    bool leftDown = false, rightDown = false;  // mouse button flags
    // Called on every key-down the view passes on (the shell's key handler).
    std::function<void(int code)> handleKey;
    // Shows a view failure to the user ("Failed to create rendering OGL context"); without it the
    // text goes to the console.
    std::function<void(const char* text)> reportError;

    OrthoView* viewXY = nullptr;
    OrthoView* viewXZ = nullptr;
    OrthoView* viewYZ = nullptr;
    PerspectiveView* viewPers = nullptr;

    bool isKeyDown(int code) const { return keyDown && code >= 0 && code < 256 && keyDown[code] != 0; }
    void clearInput();
    void report(const char* text) const;
    // Schedules a repaint of every view that is set.
    void redrawAll() const;
};

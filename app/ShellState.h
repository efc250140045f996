#pragma once
#include <array>
#include <cstdint>
#include <string>

#include <QPen>
#include <QPoint>

#include "core/TextureInfo.h"
#include "core/Vector3.h"
#include "views/ViewShared.h"

class BarHost;
class MainWindow;
class OrthoView;
class PerspectiveView;
class SplitterKnob;
class StatusBar;

// Path of an untitled map.
inline constexpr const char* kUntitledMap = "<isimsiz>";

enum TextureOp : int {
    kTexPickTexture = 0,
    kTexPickParams = 1,
    kTexSelectFace = 2,
    kTexApplyOrientation = 3,
    kTexApplyParams = 4,
    kTexApplyTexture = 5
};
enum TextureOrientation : int { kOrientFace = 0, kOrientWorld = 1, kOrientView = 2 };
enum RegionState : int { kRegionNone = 0, kRegionDragging = 1, kRegionHeld = 2, kRegionSelectionBounds = 3 };

// The editor's one process-wide shell record: paths, windows, the shared key-down table and the
// editing state that menus, panels and views share.
struct ShellState {
    std::string logPath;      // <cwd>/divudire.log
    std::string optionsPath;  // <cwd>/divudire.ini
    std::string iconsDir;     // <cwd>/icons/
    std::string prefabsDir;   // <cwd>/prefabs/
    std::string currentDirectory;

    // The windows; all are children of mainWindow, which the shell owns.
    MainWindow* mainWindow = nullptr;
    OrthoView* viewXY = nullptr;
    OrthoView* viewYZ = nullptr;
    OrthoView* viewXZ = nullptr;
    PerspectiveView* viewPers = nullptr;
    SplitterKnob* splitterKnob = nullptr;
    StatusBar* statusBar = nullptr;
    BarHost* buttonBar = nullptr;  // null while hidden
    BarHost* toolBar = nullptr;    // null while hidden (dialog 186 docked, 193 floating)

    QPoint splitCentre;
    std::array<uint8_t, 256> keyDown{};
    std::string currentFileName = kUntitledMap;
    std::array<QPen, 4> markerPens;

    // The work mode, selection kind and perspective drawing mode live in view, which the four views
    // read directly; view.keyDown points at keyDown.
    ViewShared view;
    int textureOp = kTexSelectFace;
    int textureOrientation = kOrientFace;
    TextureInfo currentTexture;
    int cutSide = 0;

    Vector3 regionAnchor;
    Vector3 regionCorner;
    int regionState = kRegionNone;
};

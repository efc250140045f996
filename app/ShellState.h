#pragma once
#include <array>
#include <cstdint>
#include <string>

#include <QPen>
#include <QPoint>

#include "tools/ToolState.h"
#include "views/ViewShared.h"

class BarHost;
class MainWindow;
class OrthoView;
class PerspectiveView;
class SplitterKnob;
class StatusBar;

// Path of an untitled map.
inline constexpr const char* kUntitledMap = "<isimsiz>";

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

    // The editing state the views and the work-mode tools share: work mode, selection kind,
    // perspective drawing mode, texture operation and orientation, current texture, cut side and
    // the region all live in view (the tools' part in view.tools.state); view.keyDown points at
    // keyDown.
    ViewShared view;
    ToolState& tools() { return view.tools.state; }
    const ToolState& tools() const { return view.tools.state; }
};

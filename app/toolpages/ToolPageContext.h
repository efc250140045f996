#pragma once
#include <functional>
#include <string>

#include "core/Vector3.h"

struct Bounds;
class ImageCache;
class QKeyEvent;
class Options;
class Platform;
class TexDir;
struct ToolContext;

// What a tool bar page works on: the tools' state (current texture, texture operation and work
// mode) with the selection, the options, the image cache for previews and the shell's refresh.
// Pages copy it; every pointer outlives the page.
struct ToolPageContext {
    ToolContext* tools = nullptr;
    Options* options = nullptr;  // pages with check boxes and sliders write their options
    ImageCache* imageCache = nullptr;
    const TexDir* texDir = nullptr;  // the shaders the texture page offers
    Platform* platform = nullptr;  // questions; without it nothing is overwritten
    std::string prefabsDir;        // ends with a separator
    // Redraws the views and rewrites the status bar after an edit.
    std::function<void()> refresh;
    // Places a newly inserted selection as a paste does.
    std::function<void()> placeSelection;
    // Reads the shader scripts again into texDir.
    std::function<void()> reloadShaders;
    // The texture browser, run modally (it may change the current texture).
    std::function<void()> browseTextures;
    // A short warning in the button bar.
    std::function<void(const std::string& text)> showImportantMessage;
    // Centres the four views on a box (the map tree's double click).
    std::function<void(const Bounds& box)> centreViews;
    // The perspective camera's right and up vectors (the UV editor's "Pers" projection).
    std::function<void(Vector3& right, Vector3& up)> perspectiveAxes;
    // Sets one of the display options (the mesh page's check boxes).
    std::function<void(bool Options::*option, bool on)> setOption;
    // A key pressed while a page has the focus and none of its fields took it.
    std::function<void(const QKeyEvent& event)> keyPressed;
};

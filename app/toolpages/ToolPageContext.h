#pragma once
#include <functional>

class ImageCache;
class QKeyEvent;
class Options;
struct ToolContext;

// What a tool bar page works on: the tools' state (current texture, texture operation and work
// mode) with the selection, the options, the image cache for previews and the shell's refresh.
// Pages copy it; every pointer outlives the page.
struct ToolPageContext {
    ToolContext* tools = nullptr;
    const Options* options = nullptr;
    ImageCache* imageCache = nullptr;
    // Redraw the views and rewrite the status bar after an edit.
    std::function<void()> refresh;
    // A key pressed while a page has the focus and none of its fields took it.
    std::function<void(const QKeyEvent& event)> keyPressed;
};

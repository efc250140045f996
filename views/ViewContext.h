#pragma once
#include <functional>
#include <memory>

#include "views/ViewFont.h"

class GlViewWidget;
struct ViewShared;

// Starts a view's life in its GL context: checks the context (a failure is reported through
// shared), has release run, with the context current, before the context goes away, sets the
// initial GL state and makes the view font. Returns the font, or null when the context is unusable.
std::unique_ptr<ViewFont> startViewContext(GlViewWidget& widget, const ViewShared& shared,
                                           std::function<void()> release);

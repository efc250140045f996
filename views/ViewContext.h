#pragma once
#include <functional>
#include <memory>

#include "views/ViewFont.h"

class QOpenGLWidget;
struct ViewShared;

// Starts a view's life in its GL context: checks the context (a failure is reported through
// shared), has release run, with the context current, before the context goes away (Qt recreates
// it when the widget moves to another top-level window), sets the initial GL state and makes the
// view font. Returns the font, or null when the context is unusable.
std::unique_ptr<ViewFont> startViewContext(QOpenGLWidget& widget, const ViewShared& shared,
                                           std::function<void()> release);

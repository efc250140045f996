#pragma once
#include <QSurfaceFormat>

// The surface every view asks for: a compatibility-profile context (immediate mode), RGBA with
// depth. The shell may also make it the application default before the first window exists.
QSurfaceFormat viewSurfaceFormat();

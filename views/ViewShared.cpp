/*
 * Connects the editing tools to the views, answers which modifier keys are held, and passes on
 * repaints and error texts, coping with views and callbacks that are unset.
 */
#include "views/ViewShared.h"

#include <cstring>

#include "core/Console.h"
#include "views/KeyCodes.h"
#include "views/OrthoView.h"
#include "views/PerspectiveView.h"

ViewShared::ViewShared() {
    // Both hooks capture this and look up the view pointers when called, so the views may be set
    // later.
    tools.hooks.invalidateViews = [this] { redrawAll(); };
    tools.hooks.viewDirection = [this] {
        return viewPers != nullptr ? viewPers->camera.direction() : Vector3{0.0f, 0.0f, -1.0f};
    };
}

Modifiers ViewShared::heldModifiers() const {
    Modifiers m;
    m.shift = isKeyDown(kVkShift);
    m.ctrl = isKeyDown(kVkControl);
    m.wholeEntity = isKeyDown('B');
    return m;
}

void ViewShared::clearInput() {
    if (keyDown != nullptr) std::memset(keyDown, 0, 256);
    leftDown = rightDown = false;
}

void ViewShared::redrawAll() const {
    for (OrthoView* v : {viewXY, viewXZ, viewYZ})
        if (v != nullptr) v->redraw();
    if (viewPers != nullptr) viewPers->redraw();
}

void ViewShared::report(const char* text) const {
    if (reportError) reportError(text);
    else consolePrint("%s\n", text);
}

#include "views/ViewShared.h"

#include <cstring>

#include "core/Console.h"
#include "views/OrthoView.h"
#include "views/PerspectiveView.h"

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

#include "views/WireCache.h"

#include "core/MapDocument.h"
#include "edit/Editor.h"
#include "resources/EntDefs.h"
#include "resources/Options.h"
#include "views/DocumentLayout.h"
#include "views/SceneDraw.h"
#include "views/ViewShared.h"

bool WireCache::update(const ViewShared& shared, const OrthoCamera& camera, int width, int height) {
    if (shared.document == nullptr || shared.options == nullptr || shared.referenceDrawing) return false;
    const MapDocument& document = *shared.document;
    Key key;
    key.document = &document;
    key.revision = document.revision();
    key.selectionRevision = document.selectionRevision();
    key.layout = documentLayout(document);
    key.options = shared.options;
    key.smallGrid = shared.options->smallgrid;
    key.patchRows = shared.options->patchtess_n;
    key.patchColumns = shared.options->patchtess_m;
    key.entDefs = shared.entDefs;
    if (shared.entDefs != nullptr) {
        key.classes = shared.entDefs->classes.data();
        key.classCount = shared.entDefs->classCount();
    }
    key.selectionKind = shared.selectionKind;
    key.viewId = camera.viewId;
    key.depthCentre = camera.centre[camera.depthAxis()];
    const bool stale = !built_ || !(key == key_);
    // A drag changes the document on every mouse move: recording each move costs more than
    // drawing it once, so the lines are drawn plainly until the drag ends.
    if (stale && shared.tools.editor != nullptr && shared.tools.editor->dragging()) {
        built_ = false;
        return false;
    }
    if (stale) {
        key_ = key;
        built_ = true;
        ++builds_;
        DepthOrderedSink recorder(camera, width, height, buffers_, &recording_);
        drawDocumentLines(shared, recorder);
    }
    return recording_.complete;
}

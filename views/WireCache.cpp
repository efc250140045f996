#include "views/WireCache.h"

#include "core/MapDocument.h"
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
    // Recording costs about as much as drawing plainly, and an edit is often followed by another
    // (a drag changes the document on every mouse move): a paint after a change draws plainly,
    // and the next one with nothing changed records for the paints after it.
    if (!(key == key_)) {
        key_ = key;
        built_ = false;
        return false;
    }
    if (!built_) {
        built_ = true;
        ++builds_;
        DepthOrderedSink recorder(camera, width, height, buffers_, &recording_);
        drawDocumentLines(shared, recorder);
    }
    return recording_.complete;
}

#pragma once
#include <cstdint>

#include "views/WireSink.h"

struct ViewShared;
class MapDocument;
class EntDefs;
class Options;

// An orthographic view's lines of the document kept between paints: what drawing the document
// into a depth-ordered sink gives, recorded once in world units with each brush's box, so that a
// paint (a pan or a zoom included) sends a few array draws of the brushes it may show instead of
// walking every face again. Recorded anew once the document, the selection, the drawing settings
// and the view's depth coordinate have stayed the same for two paints.
class WireCache {
public:
    // Brings the recording up to the document; false when it does not stand for the plain drawing
    // this time (then the document must be drawn as before).
    bool update(const ViewShared& shared, const OrthoCamera& camera, int width, int height);
    // The document's lines into the sink, in their place among what the sink draws.
    void draw(DepthOrderedSink& sink) const { sink.drawRecorded(buffers_, recording_); }

    // Recordings so far, for telling that a paint reused the last one.
    uint64_t builds() const { return builds_; }

private:
    struct Key {
        const MapDocument* document = nullptr;
        uint64_t revision = 0, selectionRevision = 0, layout = 0;
        const Options* options = nullptr;
        float smallGrid = 0.0f;
        int patchRows = 0, patchColumns = 0;  // the tessellation densities the patches were built with
        const EntDefs* entDefs = nullptr;
        const void* classes = nullptr;
        size_t classCount = 0;
        int selectionKind = -1;
        char viewId = 0;
        float depthCentre = 0.0f;  // the camera's coordinate along its view: the depths depend on it
        bool operator==(const Key&) const = default;
    };
    Key key_;
    bool built_ = false;
    uint64_t builds_ = 0;
    DepthOrderedSink::Buffers buffers_;
    DepthOrderedSink::Recording recording_;
};

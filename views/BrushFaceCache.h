#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "core/Vector3.h"

class MapDocument;
struct Brush;
class ViewVolume;

// What the perspective view's filled styles keep of the document's brushes between paints:
// every brush's box, for leaving out what the view cannot show without visiting its faces; in the
// flat style the faces as vertex arrays, so that a paint sends one array draw per entity instead
// of one polygon at a time; in the textured style a drawing order grouped by texture (see
// TextureOrder.h), so that one bind serves many brushes. Faces are drawn as polygons of their own
// points, as the plain drawing does, so every pixel comes out the same.
class BrushFaceCache {
public:
    enum Style { kFlat, kTextured };
    // Everything the cache is built from: a change of any of them rebuilds.
    struct Key {
        const MapDocument* document = nullptr;
        uint64_t revision = 0, selectionRevision = 0;
        uint64_t layout = 0;  // documentLayout(document)
        int style = -1, selectionKind = -1;
        bool textureAxes = false;  // the apply-texture mode shows selected faces' axes
        bool operator==(const Key&) const = default;
    };

    // Rebuilds when the key differs from the one the cache was built for.
    void update(const MapDocument& document, const Key& key);
    // Whether the textured style may take the grouped order with the projection and depth buffer
    // now current; otherwise brushes go in document order.
    void checkProjection();

    // Draws the brushes of entity `entity` that may show in the volume (all without one). Flat:
    // from the arrays. Textured: each through drawBrush(place in the entity's brush list), which
    // draws it as the plain drawing does; a brush showing texture axes is never left out.
    void drawEntity(size_t entity, const ViewVolume* volume, const std::function<void(size_t brush)>& drawBrush) const;

    // Rebuilds so far, for telling that a paint reused the cache.
    uint64_t builds() const { return builds_; }

private:
    struct Vertex {
        float p[3];
        float c[3];
    };
    struct BrushEntry {
        Vector3 min, max;
        uint32_t firstFace, faceCount;  // flat style: its faces in firsts_ and counts_
        int texture;                    // textured style: the slot of its first face
        bool hasPoints;                 // a brush without points is never left out
        bool keep;                      // never left out, and keeps its place in the order
    };
    void addBrush(const Brush& brush, const Key& key);
    bool leftOut(const BrushEntry& entry, const ViewVolume* volume) const;

    Key key_;
    uint64_t builds_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<int> firsts_, counts_;  // one per face
    std::vector<BrushEntry> brushes_;
    std::vector<std::pair<uint32_t, uint32_t>> entities_;  // first brush and count
    std::vector<uint32_t> byTexture_;  // per entity's range, its brushes grouped by texture
    bool reorder_ = false;
    mutable std::vector<int> runFirsts_, runCounts_;  // the faces of one draw
};

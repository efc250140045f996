/*
 * Builds per-brush data once and draws an entity's brushes from it with fixed-function OpenGL. The
 * ranges in entities_ index brushes_ and, when it is filled, byTexture_, so update clears and
 * builds them together. Call update before drawEntity, and checkProjection with the paint's OpenGL
 * context and projection current. The run lists are scratch space that drawEntity rewrites, so one
 * cache must not draw from two threads at once.
 */
#include "views/BrushFaceCache.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "core/MapDocument.h"
#include "views/SceneColours.h"
#include "views/TextureOrder.h"
#include "views/ViewVolume.h"

namespace {

bool showsTextureAxes(const Brush& brush) {
    return std::any_of(brush.faces.begin(), brush.faces.end(), [](const Face& f) { return f.selected != 0; });
}

// A face without texture coordinates is drawn with whatever coordinate the face drawn before it
// left, so no brush anywhere may change places then.
bool lacksTexCoords(const MapDocument& document) {
    for (const Entity& e : document.entities)
        for (const Brush& b : e.brushes)
            for (const Face& f : b.faces)
                if (f.texCoords.size() < f.points.size()) return true;
    return false;
}

}  // namespace

void BrushFaceCache::update(const MapDocument& document, const Key& key) {
    // The key holds revision numbers, not contents: a change to the document that alters no part
    // of the key keeps the old data on screen.
    if (key == key_) return;
    key_ = key;
    ++builds_;
    vertices_.clear();
    firsts_.clear();
    counts_.clear();
    brushes_.clear();
    entities_.clear();
    byTexture_.clear();
    std::vector<texture_order::Item> items;
    // One face short of coordinates turns grouping off for the whole document. byTexture_ then
    // stays empty, which drawEntity takes as document order.
    const bool grouping = key.style == kTextured && !lacksTexCoords(document);
    for (const Entity& entity : document.entities) {
        const uint32_t first = static_cast<uint32_t>(brushes_.size());
        entities_.emplace_back(first, static_cast<uint32_t>(entity.brushes.size()));
        for (const Brush& brush : entity.brushes) addBrush(brush, key);
        if (!grouping) continue;
        items.clear();
        for (uint32_t b = first; b < brushes_.size(); ++b) {
            const BrushEntry& e = brushes_[b];
            items.push_back({e.min, e.max, e.texture, e.keep});
        }
        // drawOrder numbers the items from 0 within the entity, so adding first turns them into
        // places in brushes_: with first 5, item 2 becomes 7.
        for (uint32_t i : texture_order::drawOrder(items)) byTexture_.push_back(first + i);
    }
}

void BrushFaceCache::checkProjection() {
    double projection[16];
    GLint depthBits = 0;
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    // Kept apart from the key, so a new projection switches between the two orders without a
    // rebuild.
    reorder_ = texture_order::depthKeepsApart(projection, depthBits);
}

void BrushFaceCache::addBrush(const Brush& brush, const Key& key) {
    // The inverted infinite box lets the first point set both corners. A brush without points
    // keeps it, and hasPoints then stops leftOut from testing it.
    BrushEntry entry{{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY},
                     static_cast<uint32_t>(firsts_.size()), 0, -1, false, false};
    // The same box ViewVolume::mayShow(Brush) takes.
    for (const Face& face : brush.faces)
        for (const Vector3& p : face.points) {
            entry.min = {std::min(entry.min.x, p.x), std::min(entry.min.y, p.y), std::min(entry.min.z, p.z)};
            entry.max = {std::max(entry.max.x, p.x), std::max(entry.max.y, p.y), std::max(entry.max.z, p.z)};
            entry.hasPoints = true;
        }
    if (key.style == kTextured) {
        // Texture axes reach beyond the brush's box.
        entry.keep = key.textureAxes && showsTextureAxes(brush);
        if (!brush.faces.empty()) entry.texture = brush.faces.front().textureSlot;
        // No vertices are stored for this style, because drawBrush does the drawing.
        brushes_.push_back(entry);
        return;
    }
    // Colour and shading are baked into the vertices, which is why the selection kind is part of
    // the key.
    const Vector3 base = brushColour(brush, key.selectionKind);
    for (const Face& face : brush.faces) {
        const Vector3 c = base * shadeFactor(face.normal);
        firsts_.push_back(static_cast<int>(vertices_.size()));
        counts_.push_back(static_cast<int>(face.points.size()));
        for (const Vector3& p : face.points) vertices_.push_back(Vertex{{p.x, p.y, p.z}, {c.x, c.y, c.z}});
    }
    entry.faceCount = static_cast<uint32_t>(brush.faces.size());
    brushes_.push_back(entry);
}

bool BrushFaceCache::leftOut(const BrushEntry& entry, const ViewVolume* volume) const {
    return volume != nullptr && !entry.keep && entry.hasPoints && !volume->mayShow(entry.min, entry.max);
}

void BrushFaceCache::drawEntity(size_t entity, const ViewVolume* volume,
                                const std::function<void(size_t brush)>& drawBrush) const {
    if (entity >= entities_.size() || entities_[entity].second == 0) return;
    const auto [first, count] = entities_[entity];
    if (key_.style == kTextured) {
        const bool grouped = reorder_ && byTexture_.size() == brushes_.size();
        for (uint32_t k = first; k < first + count; ++k) {
            // Both orders fill the same range, so k serves either. The callback gets the place
            // within the entity: entry 7 of an entity starting at 5 is brush 2.
            const uint32_t b = grouped ? byTexture_[k] : k;
            if (!leftOut(brushes_[b], volume)) drawBrush(b - first);
        }
        return;
    }
    runFirsts_.clear();
    runCounts_.clear();
    for (uint32_t b = first; b < first + count; ++b) {
        const BrushEntry& entry = brushes_[b];
        if (leftOut(entry, volume)) continue;
        for (uint32_t f = entry.firstFace; f < entry.firstFace + entry.faceCount; ++f) {
            runFirsts_.push_back(firsts_[f]);
            runCounts_.push_back(counts_[f]);
        }
    }
    // With no runs there may be no vertices either, and the pointers below need a first one.
    if (runFirsts_.empty()) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // Position and colour alternate in memory, so both pointers step by a whole Vertex, and the
    // runs' first indices count from the start of vertices_. These are client memory addresses, so
    // no buffer may be bound to GL_ARRAY_BUFFER.
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), vertices_[0].p);
    glColorPointer(3, GL_FLOAT, sizeof(Vertex), vertices_[0].c);
    glMultiDrawArrays(GL_POLYGON, runFirsts_.data(), runCounts_.data(), static_cast<GLsizei>(runFirsts_.size()));
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
}

/*
 * Edits a brush's faces and derives its bounds, centre and detail state from them; face edits
 * leave the bounds stale until computeBounds() runs.
 */
#include "core/Brush.h"

#include "core/BrushGeometry.h"
#include "core/Random.h"

void Brush::addFace(const Face& face) {
    if (!face.points.empty()) faces.push_back(face);
}

void Brush::addFace(Face&& face) {
    if (!face.points.empty()) faces.push_back(std::move(face));
}

size_t Brush::computeBounds() {
    bounds.reset(Bounds::kBrushEmpty);
    for (const Face& f : faces)
        for (const Vector3& p : f.points) bounds.add(p);
    // With no points the reset extents cancel, giving a zero centre.
    centre = bounds.centre();
    return faces.size();
}

bool Brush::isDetail() {
    bool all = true;
    for (const Face& f : faces)
        if (!f.texture.isDetail()) all = false;
    // One unflagged face clears the flag from the rest; a brush without faces returns true.
    setDetail(all);
    return all;
}

void Brush::setDetail(bool on) {
    for (Face& f : faces) {
        if (on) f.texture.flags |= TextureInfo::kDetailFlag;
        else f.texture.flags &= ~TextureInfo::kDetailFlag;
    }
}

void Brush::cleanFaces() {
    for (size_t i = 0; i < faces.size();) {
        cleanPolygon(faces[i]);
        if (faces[i].points.empty()) {
            // The last face fills the gap, changing the order; i stays put so that face is cleaned
            // too.
            if (i + 1 != faces.size()) faces[i] = std::move(faces.back());
            faces.pop_back();
        } else {
            ++i;
        }
    }
}

void Brush::projectTextures() {
    for (Face& f : faces) f.projectTexture();
}

Vector3 randomBrushColour() {
    // Separate statements keep the draws in red, green, blue order.
    float r = 0.10f + 0.01f * static_cast<float>(randomNumber() % 10);
    float g = 0.40f + 0.01f * static_cast<float>(randomNumber() % 30);
    float b = 0.40f + 0.01f * static_cast<float>(randomNumber() % 30);
    return {r, g, b};
}

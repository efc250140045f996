#pragma once
#include <cstdint>
#include <vector>
#include "core/Bounds.h"
#include "core/Face.h"
#include "core/SelectedFlag.h"
#include "core/Vector3.h"

// A convex volume made of faces.
struct Brush {
    Vector3 colour;
    ObjectFlag selected{};
    // Raised with any face's selected flag, so readers of the selection skip the faces of the
    // other brushes; may stay raised after the faces are cleared.
    uint8_t faceFlagged = 0;
    std::vector<Face> faces;
    Bounds bounds{{Bounds::kBrushEmpty, Bounds::kBrushEmpty, Bounds::kBrushEmpty},
                  {-Bounds::kBrushEmpty, -Bounds::kBrushEmpty, -Bounds::kBrushEmpty}};
    Vector3 centre;
    uint8_t cutter = 0;  // set by the compiler before CSG
    uint8_t target = 0;

    bool operator==(const Brush&) const = default;
    void init() { *this = Brush(); }
    void destroy() { *this = Brush(); }
    void copyFrom(const Brush& source) { *this = source; }
    // Appends a copy, only when the face has at least one point.
    void addFace(const Face& face);
    void addFace(Face&& face);
    // Returns the face count.
    size_t computeBounds();
    // True when every face carries the detail flag; makes the faces agree as a side effect.
    bool isDetail();
    void setDetail(bool on);
    void cleanFaces();
    // Projects the texture of every face.
    void projectTextures();
};

Vector3 randomBrushColour();

#pragma once
#include <cstdint>
#include <vector>
#include "core/Bounds.h"
#include "core/SelectedFlag.h"
#include "core/TextureInfo.h"
#include "core/Vector3.h"
#include "mesh/Mesh.h"

// One side of a brush: a convex polygon with its texture mapping and compiler work fields.
struct Face {
    Vector3 normal;
    std::vector<Vector3> points;
    std::vector<TexPair> texCoords;       // one per point
    int textureSlot = -1;                 // not written to files
    Vector3 uAxis, vAxis;
    TextureInfo texture;
    int dominant = 0;                     // see dominantAxis()
    ObjectFlag selected{};                // texture work mode
    int faceNumber = 0;                   // set by the compiler
    std::vector<TexPair> lightmapCoords;  // one per point
    std::vector<Vector3> detailColours;   // one per point
    int lightmapNumber = 0;
    uint8_t groupVisited = 0;             // compiler work flags
    uint8_t workFlag1 = 0;
    uint8_t workFlag2 = 0;
    Bounds bounds;
    uint8_t inWorld = 0;                  // set by the compiler before use
    uint8_t inWorldEntity = 0;
    uint8_t solidClass = 0;
    // The three points that defined this face's plane when it was last built (as read from the map
    // file, or as a tool set them), in file order: (p2 - p0) x (p1 - p0) points out. Saving writes
    // them while they still fit the polygon, so an unedited face never drifts; an edit that moves
    // the polygon drops them and the polygon's own points are written instead.
    Vector3 planePoints[3];
    bool hasPlanePoints = false;

    size_t pointCount() const { return points.size(); }
    void init() { *this = Face(); }
    void destroy() { *this = Face(); }
    // A source without points copies nothing but leaves this face empty.
    void copyFrom(const Face& source);
    void addPoint(const Vector3& p);
    void reservePoints(size_t n);
    void removePoint(size_t index);
    void reversePoints();
    void setPlanePoints(const Vector3 (&p)[3], const Vector3& outward);
    void forgetPlanePoints() { hasPlanePoints = false; }
    // True when the kept plane points are there and the polygon still lies on their plane.
    bool planePointsFit() const;

    // 1: mainly x, 0: mainly z, 2: mainly y.
    int dominantAxis() const;
    void computeBounds();
    float area() const;
    // Plane distance: normal times the first point.
    bool operator==(const Face&) const = default;
    float planeDistance() const { return points.empty() ? 0.0f : dot(normal, points[0]); }

    // Texture mapping; the size comes from the active texture resolver (64 x 64 when unknown).
    void deriveAxes();
    void projectTexture();
    void projectTexture(int width, int height);

    // Texture alignment. orient sets the projection normal only; the caller projects afterwards.
    // Modes: 0 face normal, 1 nearest world axis, 2 against the viewing direction.
    void orient(int mode, const Vector3& viewDirection);
    void flipU();
    void flipV();
    // Stretches the texture once across the face; degenerate faces are left unchanged.
    void fitTexture();
};

// The area of a polygon given as a fan from its first point.
float polygonArea(const std::vector<Vector3>& points);

// Angle (radians) that turns the axis pair (u, v) into (wantedU, wantedV), judged on the first
// coordinate where u is not zero; 0 when u is zero. Texture lock and fitting rotate by it.
float axisPairAngle(const Vector3& u, const Vector3& v, const Vector3& wantedU, const Vector3& wantedV);

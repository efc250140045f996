#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "core/Bounds.h"
#include "core/SelectedFlag.h"
#include "core/Vector3.h"
#include "mesh/Mesh.h"

struct PatchPoint {
    float s = 0.0f, t = 0.0f;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    PartFlag selected{};
    float lightmapS = 0.0f, lightmapT = 0.0f;

    bool operator==(const PatchPoint&) const = default;
    Vector3 position() const { return {x, y, z}; }
    void setPosition(const Vector3& p) { x = p.x; y = p.y; z = p.z; }
};

// Bi-quadratic surface over a grid of control points, stored row by row.
struct Patch {
    static constexpr int kMinGrid = 3;
    static constexpr int kMaxGrid = 65;  // reader limit on rows and columns

    std::vector<PatchPoint> points;
    int rows = 0;
    int columns = 0;
    Bounds bounds;
    Vector3 centre;
    Vector3 colour;
    ObjectFlag selected{};
    std::string texturePath;
    std::string textureName;
    int textureSlot = -1;
    Mesh mesh;  // tessellation, rebuilt from the control points
    int lightmapNumber = 0;

    bool operator==(const Patch&) const = default;
    PatchPoint& at(int row, int column) { return points[static_cast<size_t>(row) * columns + column]; }
    const PatchPoint& at(int row, int column) const {
        return points[static_cast<size_t>(row) * columns + column];
    }
    bool isValidGrid() const {
        return rows >= kMinGrid && columns >= kMinGrid && (rows & 1) && (columns & 1) &&
               points.size() == static_cast<size_t>(rows) * columns;
    }

    void init() { *this = Patch(); }
    void destroy() { *this = Patch(); }
    void copyFrom(const Patch& source) { *this = source; }

    // Rebuilds the mesh with n steps across a piece's rows and m across its columns.
    void tessellate(int n, int m);
    // Position and unit normal at (a / (c - 1), b / (d - 1)) over the whole patch.
    // Returns false (normal (1, 0, 0), position untouched) when no piece matches.
    bool evaluateAt(float a, float b, float c, float d, Vector3& position, Vector3& normal) const;
    // Length across the columns and across the rows.
    void edgeLengths(float& acrossColumns, float& acrossRows) const;
};

Vector3 quadraticBezier(const Vector3& p0, const Vector3& p1, const Vector3& p2, float x);
TexPair quadraticBezier(const TexPair& p0, const TexPair& p1, const TexPair& p2, float x);
Vector3 randomPatchColour();

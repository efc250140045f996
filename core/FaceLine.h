#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include "core/BrushGeometry.h"

// One face line of a brush block, recognised from the line alone. The forms of the family:
//   bracketed: ( p0 ) ( p1 ) ( p2 ) TEX [ ux uy uz uoff ] [ vx vy vz voff ] rot uscale vscale [flags "surface"]
//   standard:  ( p0 ) ( p1 ) ( p2 ) TEX xoff yoff rot xscale yscale
// and either of them followed by three integers (contents, surface flags, value).
enum class FaceLineForm { Bracketed, Standard };

struct FaceLine {
    FaceLineForm form = FaceLineForm::Bracketed;
    Vector3 p[3];
    std::string textureName;
    bool textureNameCut = false;
    float uAxis[4] = {0, 0, 0, 0};  // bracketed: axis and offset
    float vAxis[4] = {0, 0, 0, 0};
    float xOffset = 0, yOffset = 0;  // standard
    float rotation = 0, xScale = 1, yScale = 1;
    bool hasTriple = false;  // the three trailing integers
    long contents = 0, surfaceFlags = 0, value = 0;
    int32_t flags = 0;  // bracketed form's own flags and surface string
    std::string surface;
};

// False when the line is in no known form (a point missing, unbalanced brackets, numbers missing).
bool parseFaceLine(std::string_view line, FaceLine& out);

// The plane definition a face line stands for: points, texture name, and texture parameters that
// give, through the editor's projection, the coordinates the line's own form gives.
PlaneDef planeFromFaceLine(const FaceLine& line);

// A face line read whole: whether it is in a known form, whether its texture name was cut, and the
// plane definition it stands for.
struct FaceLinePlane {
    bool ok = false;
    bool textureNameCut = false;
    PlaneDef plane;
};
FaceLinePlane readFaceLinePlane(std::string_view line);

// The contents bit that marks a detail brush in the form with three trailing integers.
constexpr long kDetailContents = 0x08000000;

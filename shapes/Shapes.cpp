/*
 * Turns a shape's typed values into convex brushes. buildShape picks the builder, which checks its
 * values and returns a refusal without brushes at the first fault. Otherwise it lists the planes
 * bounding each piece, their normals facing out of the solid, and addBuilt has buildBrush make the
 * faces and keeps the piece if enough of them remain. The cylinder and cone are a single brush;
 * the stairs, spiral stairs and arch get one per step or piece.
 */
#include "shapes/Shapes.h"

#include <climits>
#include <cmath>
#include <optional>

#include "core/BrushGeometry.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
constexpr float kDegreesToRadians = 0.017453292f;
// A wedge of half a turn or more is not convex.
constexpr int kMaxStepDegrees = 180;
// A closed convex volume has at least four faces.
constexpr size_t kMinClosedFaces = 4;

// The normal is stored as given and not checked against the points, so callers must pass it with
// unit length and facing out of the solid.
PlaneDef plane(const Vector3& normal, const Vector3& p1, const Vector3& p2, const Vector3& p3,
               const TextureInfo& texture) {
    PlaneDef def;
    def.normal = normal;
    def.p[0] = p1;
    def.p[1] = p2;
    def.p[2] = p3;
    def.texture = texture;
    return def;
}

// Plane through three points with the normal (p3 - p1) x (p2 - p1), normalised.
PlaneDef planeThrough(const Vector3& p1, const Vector3& p2, const Vector3& p3, const TextureInfo& texture) {
    return plane(planeNormalFromPoints(p1, p2, p3), p1, p2, p3, texture);
}


// Horizontal planes at z through the box's x and y corners.
PlaneDef floorPlane(const Vector3& mn, const Vector3& mx, float z, const TextureInfo& t) {
    return plane({0, 0, -1}, {mn.x, mn.y, z}, {mn.x, mx.y, z}, {mx.x, mx.y, z}, t);
}
PlaneDef ceilingPlane(const Vector3& mn, const Vector3& mx, float z, const TextureInfo& t) {
    return plane({0, 0, 1}, {mx.x, mx.y, z}, {mn.x, mx.y, z}, {mn.x, mn.y, z}, t);
}

// Keeps a brush only when it encloses a volume; a sliver would be a broken brush in the map.
void keepClosed(Brush&& brush, ShapeBuild& build) {
    if (brush.faces.size() >= kMinClosedFaces) build.brushes.push_back(std::move(brush));
}

void addBuilt(const std::vector<PlaneDef>& planes, ShapeBuild& build) {
    Brush brush;
    buildBrush(brush, planes);
    keepClosed(std::move(brush), build);
}

// A cut along a side the slab already has (piece 0's first ray is the floor) adds nothing; the
// builder would give that side twice.
void addUnlessListed(const PlaneDef& cut, std::vector<PlaneDef>& planes) {
    constexpr float kSameNormal = 0.9999f, kSameDistance = 0.01f;
    // In the arch, piece 0 starts at angle 0, so its first cut has normal (0, 0, -1) at distance
    // 0, which is the slab's floor. The last piece ends at half a turn and meets the floor again
    // with its second ray. The tolerances absorb the rounding of sin(pi), which is not exactly 0
    // in floats.
    for (const PlaneDef& listed : planes)
        if (dot(listed.normal, cut.normal) > kSameNormal &&
            std::abs(dot(listed.normal, listed.p[0]) - dot(cut.normal, cut.p[0])) < kSameDistance)
            return;
    planes.push_back(cut);
}

// The label should be spelled as in the field table of ShapeFields.cpp, so that the message names
// the field the user sees.
ShapeBuild refused(const char* label, const char* wanted) {
    ShapeBuild build;
    build.refusal = std::string("\"") + label + "\" " + wanted;
    return build;
}

constexpr const char* kPositiveNumber = "sifirdan buyuk bir sayi olmali.";

// Zero is refused, while kMaxShapeSize itself is still accepted.
bool positiveSize(float value) { return std::isfinite(value) && value > 0.0f && value <= kMaxShapeSize; }

std::string countRange(int low, int high) {
    return std::to_string(low) + " ile " + std::to_string(high) + " arasinda olmali.";
}

// A box that is flat or reversed on one axis is refused, even where the builder takes its size on
// that axis from elsewhere.
bool usableBox(const Vector3& mn, const Vector3& mx) {
    for (int axis = 0; axis < 3; ++axis)
        if (!std::isfinite(mn[axis]) || !std::isfinite(mx[axis]) || !(mx[axis] > mn[axis])) return false;
    return true;
}

ShapeBuild refusedBox() {
    ShapeBuild build;
    build.refusal = "Yerlestirme kutusu bos.";
    return build;
}

// An empty result means the build may go on; otherwise it holds the refusal to return. Fewer than
// three sides would enclose no area.
std::optional<ShapeBuild> checkRound(int sides, const Vector3& mn, const Vector3& mx) {
    if (sides < 3 || sides > kMaxRoundSides) return refused("Kenar sayisi", countRange(3, kMaxRoundSides).c_str());
    if (!usableBox(mn, mx)) return refusedBox();
    return std::nullopt;
}

// A whole number kept in a float; anything that is not one becomes a value every check refuses.
int wholeNumber(float value) {
    if (!std::isfinite(value) || value < static_cast<float>(INT_MIN) || value > static_cast<float>(INT_MAX))
        return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

ShapeBuild buildCylinder(int sides, const Vector3& mn, const Vector3& mx, const TextureInfo& t) {
    if (auto refusal = checkRound(sides, mn, mx)) return *refusal;
    const float s = kTwoPi / static_cast<float>(sides);
    // The radius comes from the x extent alone, so the base stays a regular polygon in an oblong
    // box and can reach past its y sides.
    const float cx = (mn.x + mx.x) / 2, cy = (mn.y + mx.y) / 2, r = (mx.x - mn.x) / 2;
    std::vector<PlaneDef> planes = {floorPlane(mn, mx, mn.z, t), ceilingPlane(mn, mx, mx.z, t)};
    for (int k = 0; k < sides; ++k) {
        // With 16 sides s is 22.5 degrees: side 0 runs from 0 to 22.5 and its normal points to
        // 11.25. The middle angle is square to the chord because both corners lie on one circle.
        const float a0 = static_cast<float>(k) * s, a1 = static_cast<float>(k + 1) * s, am = (k + 0.5f) * s;
        const float x0 = cx + r * std::cos(a0), y0 = cy + r * std::sin(a0);
        const float x1 = cx + r * std::cos(a1), y1 = cy + r * std::sin(a1);
        planes.push_back(plane({std::cos(am), std::sin(am), 0}, {x1, y1, mx.z}, {x1, y1, mn.z}, {x0, y0, mn.z}, t));
    }
    ShapeBuild build;
    addBuilt(planes, build);
    return build;
}

ShapeBuild buildCone(int sides, const Vector3& mn, const Vector3& mx, const TextureInfo& t) {
    if (auto refusal = checkRound(sides, mn, mx)) return *refusal;
    const float s = kTwoPi / static_cast<float>(sides);
    const float cx = (mn.x + mx.x) / 2, cy = (mn.y + mx.y) / 2, r = (mx.x - mn.x) / 2;
    const Vector3 apex{cx, cy, mx.z};
    // There is no ceiling plane, since the sides meet at the apex and close the top. Three sides
    // and the floor make four faces, just enough for keepClosed.
    std::vector<PlaneDef> planes = {floorPlane(mn, mx, mn.z, t)};
    for (int k = 0; k < sides; ++k) {
        const float a0 = static_cast<float>(k) * s, a1 = static_cast<float>(k + 1) * s;
        const Vector3 p{cx + r * std::cos(a1), cy + r * std::sin(a1), mn.z};
        const Vector3 q{cx + r * std::cos(a0), cy + r * std::sin(a0), mn.z};
        // The order in the cross product matters: q lies at the smaller angle, and swapping it
        // with p would turn the normal into the cone.
        planes.push_back(plane(normalized(cross(q - apex, p - apex)), apex, p, q, t));
    }
    ShapeBuild build;
    addBuilt(planes, build);
    return build;
}

// Each step is a solid box standing on mn.z, not a floating tread. With height 12 and depth 16,
// step 2 covers y from 32 to 48 and z from 0 to 36, measured from the box's low corner. The box
// gives that corner and the width along x; mx.y and mx.z are checked but do not limit the stairs.
ShapeBuild buildStairs(int steps, float stepHeight, float stepDepth, const Vector3& mn, const Vector3& mx,
                       const TextureInfo& t) {
    if (steps < 1 || steps > kMaxShapeCount) return refused("Basamak sayisi", countRange(1, kMaxShapeCount).c_str());
    if (!positiveSize(stepHeight)) return refused("Basamak yuksekligi", kPositiveNumber);
    if (!positiveSize(stepDepth)) return refused("Basamak derinligi", kPositiveNumber);
    if (!usableBox(mn, mx)) return refusedBox();
    ShapeBuild build;
    for (int i = 0; i < steps; ++i) {
        const Vector3 low{mn.x, mn.y + static_cast<float>(i) * stepDepth, mn.z};
        const Vector3 high{mx.x, mn.y + static_cast<float>(i + 1) * stepDepth, mn.z + static_cast<float>(i + 1) * stepHeight};
        addBuilt(boxPlanes(low, high, t), build);
    }
    return build;
}

// Each step is a wedge between two upright planes through the z axis, closed outside by a chord
// and, if there is a gap, inside by a parallel one. The checks bound the turn per step: 16 steps
// accept 1 to 2879 degrees in total.
ShapeBuild buildSpiralStairs(int steps, int totalDegrees, int rise, int thickness, int gapPercent,
                             const Vector3& mn, const Vector3& mx, const TextureInfo& t) {
    if (steps < 1 || steps > kMaxShapeCount) return refused("Basamak sayisi", countRange(1, kMaxShapeCount).c_str());
    // Each step turns by totalDegrees / steps, which must stay below half a turn.
    if (totalDegrees < 1 || static_cast<long long>(totalDegrees) >= static_cast<long long>(kMaxStepDegrees) * steps)
        return refused("Toplam derece", ("1 ile basamak sayisi x " + std::to_string(kMaxStepDegrees) +
                                         " arasinda olmali.").c_str());
    // Widened before abs because -INT_MIN does not fit an int, and wholeNumber can deliver
    // INT_MIN. A negative rise within the limit is accepted and leads downwards.
    if (std::abs(static_cast<long long>(rise)) > static_cast<long long>(kMaxShapeSize))
        return refused("Artis", ("en fazla " + std::to_string(static_cast<int>(kMaxShapeSize)) + " olmali.").c_str());
    if (!positiveSize(static_cast<float>(thickness))) return refused("Basamak kalinligi", kPositiveNumber);
    if (!usableBox(mn, mx)) return refusedBox();

    // 270 degrees over 16 steps turn each step by 16.875 degrees.
    const float a = static_cast<float>(totalDegrees) * kDegreesToRadians / static_cast<float>(steps);
    const float rx = (mx.x - mn.x) / 2, ry = (mx.y - mn.y) / 2;
    // These heights just spread the points that define the upright planes. The step's own height
    // comes from its floor and ceiling planes, so 64 does not limit it.
    const Vector3 axisTop{0, 0, 64}, axisBottom{0, 0, 0};
    ShapeBuild build;
    for (int i = 0; i < steps; ++i) {
        const float t0 = static_cast<float>(i) * a, t1 = t0 + a, m = (t0 + t1) / 2;
        const Vector3 o0{rx * std::cos(t0), ry * std::sin(t0), 0}, o1{rx * std::cos(t1), ry * std::sin(t1), 0};
        // With rise 8 and thickness 12, step 3 runs from z 24 to 36 and step 4 starts at 32, so
        // neighbours share 4 units of height.
        const float zb = static_cast<float>(i) * static_cast<float>(rise);
        const float zt = zb + static_cast<float>(thickness);
        std::vector<PlaneDef> planes = {
            floorPlane(mn, mx, zb, t),
            ceilingPlane(mn, mx, zt, t),
            plane(normalized(cross(axisBottom - axisTop, o0 - axisTop)), axisTop, o0, axisBottom, t),
            plane(normalized(cross(o1 - axisTop, axisBottom - axisTop)), axisTop, axisBottom, o1, t),
            plane({std::cos(m), std::sin(m), 0}, o0 + Vector3{0, 0, 64}, o1, o0, t),
        };
        // Any other percentage is not refused: the step is then a full wedge reaching the axis.
        // This includes the INT_MIN that wholeNumber gives for an unusable value.
        if (gapPercent >= 1 && gapPercent <= 99) {
            // A gap of 20 percent puts the inner corners at a fifth of the way from the axis to
            // the outer ones.
            const float k = static_cast<float>(gapPercent) * 0.01f;
            planes.push_back(plane({-std::cos(m), -std::sin(m), 0}, k * o0 + Vector3{0, 0, 64}, k * o1, k * o0, t));
        }
        addBuilt(planes, build);
    }
    return build;
}

ShapeBuild buildArch(int piecesPerSide, float frameWidth, float frameHeight, float openingWidth,
                     float openingHeight, const TextureInfo& t) {
    if (piecesPerSide < 1 || piecesPerSide > kMaxShapeCount)
        return refused("Parca sayisi(tek taraf)", countRange(1, kMaxShapeCount).c_str());
    if (!positiveSize(frameWidth)) return refused("Cerceve genisligi", kPositiveNumber);
    if (!positiveSize(frameHeight)) return refused("Cerceve yuksekligi", kPositiveNumber);
    if (!positiveSize(openingWidth)) return refused("Ark Genisligi", kPositiveNumber);
    if (!positiveSize(openingHeight)) return refused("Ark Yuksekligi", kPositiveNumber);

    const float halfW = frameWidth / 2, halfOpening = openingWidth / 2, d = kArchThickness;
    const std::vector<PlaneDef> slab = boxPlanes({-halfW, 0, 0}, {halfW, d, frameHeight}, t);
    // The count is odd so that one piece sits across the top: 4 per side give 9 pieces of 20
    // degrees each, and piece 4 runs from 80 to 100.
    const int pieces = 2 * piecesPerSide + 1;
    // Both ray planes pass through these two points, so they contain the y axis and cut straight
    // through the slab's thickness.
    const Vector3 origin{0, 0, 0}, back{0, d, 0};
    ShapeBuild build;
    for (int i = 0; i < pieces; ++i) {
        const float t0 = static_cast<float>(i) * kPi / static_cast<float>(pieces);
        const float t1 = static_cast<float>(i + 1) * kPi / static_cast<float>(pieces);
        // The ends lie on a half ellipse, half the opening wide to each side and openingHeight
        // tall, running from +x over the top to -x.
        const Vector3 e0{halfOpening * std::cos(t0), d, openingHeight * std::sin(t0)};
        const Vector3 e1{halfOpening * std::cos(t1), d, openingHeight * std::sin(t1)};
        // The same end on the front face makes the chord plane run parallel to y. Its normal faces
        // the origin, so the opening below the chord is what gets cut away.
        const Vector3 e0Front{e0.x, 0, e0.z};
        // The slab cut by the two rays and the chord, built from all nine planes at once: cutting
        // one plane after the other would take a narrow piece's second ray for the first one
        // reversed (their normals differ by only a few degrees) and drop the piece.
        std::vector<PlaneDef> planes = slab;
        for (const PlaneDef& cut : {planeThrough(origin, e0, back, t), planeThrough(origin, back, e1, t),
                                    planeThrough(e0Front, e0, e1, t)})
            addUnlessListed(cut, planes);
        addBuilt(planes, build);
    }
    return build;
}

// The numbers are passed by position, in the order of the builder's fields. The spiral stairs take
// theirs through wholeNumber, and the arch gets no box, so even an unusable one does not stop it.
ShapeBuild buildShape(ShapeKind kind, const ShapeValues& v, const Vector3& mn, const Vector3& mx,
                      const TextureInfo& t) {
    const auto& n = v.numbers;
    switch (kind) {
        case ShapeKind::Cylinder: return buildCylinder(v.count, mn, mx, t);
        case ShapeKind::Cone: return buildCone(v.count, mn, mx, t);
        case ShapeKind::Stairs: return buildStairs(v.count, n[0], n[1], mn, mx, t);
        case ShapeKind::SpiralStairs:
            return buildSpiralStairs(v.count, wholeNumber(n[0]), wholeNumber(n[1]), wholeNumber(n[2]), wholeNumber(n[3]),
                                     mn, mx, t);
        case ShapeKind::Arch: return buildArch(v.count, n[0], n[1], n[2], n[3], t);
    }
    // A value cast from outside the enum ends here as a refusal, so ok() is false instead of
    // reporting an empty success.
    return refusedBox();
}

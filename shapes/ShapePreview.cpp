/*
 * Builds the chosen shape in a cube from -32 to 32 and turns its faces into depth-sorted 2D
 * polygons. buildPreviewShape hands the values to buildShape, checking and shrinking them first
 * for the arch, which ignores the cube. projectPreview moves each face into camera space, clips it
 * at the near plane, divides by depth and sorts. Neither keeps state between calls.
 */
#include "shapes/ShapePreview.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kOpeningDegrees = 70.0f;
constexpr float kNear = 10.0f;

Vector3 lookDirection(float yawDegrees, float pitchDegrees) {
    const float y = yawDegrees * kDegreesToRadians, p = pitchDegrees * kDegreesToRadians;
    return {std::cos(p) * std::cos(y), std::cos(p) * std::sin(y), std::sin(p)};
}

// The arch's checks in the order they are reported.
const char* archSizeFault(float w, float h, float ow, float oh) {
    // Written as !(w > ow) instead of w <= ow so that a NaN fails too.
    if (!(w > ow)) return "Sucky adjustment1";
    if (!(h > oh)) return "Sucky adjustment2";
    if (!(h > 0 && w > 0)) return "Sucky adjustment3";
    if (!(oh > 0 && ow > 0)) return "Sucky adjustment4";
    return nullptr;
}

// Camera space: x right, y up, z towards the viewer (visible points have z < 0).
struct CameraFrame {
    Vector3 eye, right, up, back;
    Vector3 toCamera(const Vector3& p) const {
        const Vector3 d = p - eye;
        return {dot(d, right), dot(d, up), dot(d, back)};
    }
};

// The part of a camera-space polygon in front of the near plane.
std::vector<Vector3> clipNear(const std::vector<Vector3>& polygon) {
    std::vector<Vector3> kept;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vector3& a = polygon[i];
        const Vector3& b = polygon[(i + 1) % polygon.size()];
        const bool aIn = a.z <= -kNear, bIn = b.z <= -kNear;
        if (aIn) kept.push_back(a);
        if (aIn != bIn) {
            // The ends lie on opposite sides here, so the divisor is not zero. With a.z = -30 and
            // b.z = 10, f = 20 / 40 = 0.5 and the new point lands on z = -10.
            const float f = (-kNear - a.z) / (b.z - a.z);
            kept.push_back(a + (b - a) * f);
        }
    }
    return kept;
}

}  // namespace

ShapeBuild buildPreviewShape(ShapeKind kind, const ShapeValues& values) {
    const Vector3 mn{-kPreviewHalfSize, -kPreviewHalfSize, -kPreviewHalfSize};
    const Vector3 mx{kPreviewHalfSize, kPreviewHalfSize, kPreviewHalfSize};
    if (kind != ShapeKind::Arch) return buildShape(kind, values, mn, mx);

    ShapeValues scaled = values;
    auto& n = scaled.numbers;
    if (const char* fault = archSizeFault(n[0], n[1], n[2], n[3])) {
        ShapeBuild build;
        build.refusal = fault;
        return build;
    }
    // One factor for all four sizes keeps the proportions: a 256 x 256 frame with a 200 x 240
    // opening gets 90 / 256 and becomes 90 x 90 with about 70.3 x 84.4. Smaller arches keep their
    // size.
    float factor = 1.0f;
    if (n[0] > kPreviewArchFit) factor = std::min(factor, kPreviewArchFit / n[0]);
    if (n[1] > kPreviewArchFit) factor = std::min(factor, kPreviewArchFit / n[1]);
    for (float& size : n) size *= factor;
    return buildShape(kind, scaled, mn, mx);
}

std::vector<PreviewPolygon> projectPreview(const std::vector<Brush>& brushes, const PreviewCamera& camera, int width,
                                           int height) {
    std::vector<PreviewPolygon> polygons;
    if (width <= 0 || height <= 0 || !std::isfinite(camera.distance)) return polygons;
    const Vector3 v = lookDirection(camera.yawDegrees, camera.pitchDegrees);
    // Raising the pitch by 90 degrees gives a vector square to v even when looking straight up or
    // down, where a fixed world up would make the cross product zero.
    const Vector3 u = lookDirection(camera.yawDegrees, camera.pitchDegrees + 90.0f);
    CameraFrame frame;
    frame.eye = v * -camera.distance;
    frame.back = -v;
    frame.right = normalized(cross(v, u));
    frame.up = cross(frame.right, v);
    // Half the width over tan(35 degrees): a 400 pixel wide picture gives about 285.6.
    const float focal = (static_cast<float>(width) / 2) / std::tan(kOpeningDegrees * kDegreesToRadians / 2);
    const float cx = static_cast<float>(width) / 2, cy = static_cast<float>(height) / 2;

    for (const Brush& brush : brushes) {
        for (const Face& face : brush.faces) {
            std::vector<Vector3> local;
            local.reserve(face.points.size());
            for (const Vector3& p : face.points) local.push_back(frame.toCamera(p));
            local = clipNear(local);
            // A face wholly behind the near plane clips to nothing.
            if (local.size() < 3) continue;
            PreviewPolygon polygon;
            polygon.normal = face.normal;
            for (const Vector3& p : local) {
                // Clipping must come first: it keeps -p.z near 10 or above, so this division
                // cannot meet zero.
                polygon.points.emplace_back(cx + focal * p.x / -p.z, cy - focal * p.y / -p.z);
                polygon.depth += -p.z;
            }
            polygon.depth /= static_cast<float>(local.size());
            polygons.push_back(std::move(polygon));
        }
    }
    std::stable_sort(polygons.begin(), polygons.end(),
                     [](const PreviewPolygon& a, const PreviewPolygon& b) { return a.depth > b.depth; });
    return polygons;
}

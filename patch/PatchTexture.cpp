/*
 * Computes texture coordinates for a patch's control points from their positions, the patch's edge
 * lengths, their place in the grid or their old coordinates. Projection, natural and scaled
 * texturing collect the new values in a list and write them only if all are finite. Fitting and
 * flipping write directly, since they divide by non-zero counts or just swap values. The grid
 * check at the start of each edit guarantees at least three rows and columns, which the divisions
 * and the access to the first point rely on.
 */
#include "patch/PatchTexture.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {
constexpr float kSpreadDistance = 2.0f;      // Manhattan distance a second point must lie from the first
constexpr float kCollinearLength = 0.0001f;  // cross product length below which three points are on a line
constexpr float kAxisEpsilon = 0.001f;

// Writes the new coordinates only when every one of them is finite.
bool commitIfFinite(Patch& patch, const std::vector<TexPair>& values) {
    // The whole list is checked before the first write, so a bad value at the last point cannot
    // leave the patch half changed.
    for (const TexPair& v : values)
        if (!std::isfinite(v.s) || !std::isfinite(v.t)) return false;
    for (size_t i = 0; i < values.size(); ++i) {
        patch.points[i].s = values[i].s;
        patch.points[i].t = values[i].t;
    }
    return true;
}

// Pairs come in storage order, the order in which commitIfFinite writes them back.
std::vector<TexPair> currentPairs(const Patch& patch) {
    std::vector<TexPair> values;
    values.reserve(patch.points.size());
    for (const PatchPoint& p : patch.points) values.push_back({p.s, p.t});
    return values;
}

// The normal of the first three control points that span a plane.
CapTextureOutcome automaticNormal(const Patch& patch, Vector3& normal) {
    // The first point and the first one far enough from it fix a line; the second loop looks for a
    // point off that line.
    const Vector3 p0 = patch.points.front().position();
    const PatchPoint* r = nullptr;
    for (const PatchPoint& p : patch.points)
        if (manhattan(p.position(), p0) > kSpreadDistance) {
            r = &p;
            break;
        }
    if (!r) return CapTextureOutcome::NoSpread;
    const Vector3 R = r->position();
    for (const PatchPoint& p : patch.points) {
        const Vector3 T = p.position();
        // When T is p0 or R itself, one factor is zero and the point is passed over. With p0 = (0,
        // 0, 0), R = (4, 0, 0) and T = (0, 4, 0) the result is (0, 0, -16), so the normal is not
        // of unit length.
        const Vector3 n = cross(R - T, p0 - T);
        if (length(n) >= kCollinearLength) {
            normal = n;
            return CapTextureOutcome::Done;
        }
    }
    return CapTextureOutcome::Collinear;
}

// The texture axes of a projection normal, as faces derive them without rotation.
void textureAxes(const Vector3& n, Vector3& a, Vector3& b) {
    // For a normal along z the first form would shrink to zero and could not be normalized, so the
    // x axis stands in for it.
    a = (std::fabs(n.x) >= kAxisEpsilon || std::fabs(n.y) >= kAxisEpsilon) ? Vector3{n.y, -n.x, 0.0f}
                                                                             : Vector3{1.0f, 0.0f, 0.0f};
    b = normalized(cross(n, a));
    a = normalized(a);
}
}  // namespace

CapTextureOutcome capTexture(Patch& patch, CapProjection projection, float width, float height) {
    if (!patch.isValidGrid()) return CapTextureOutcome::Refused;
    Vector3 n;
    switch (projection) {
    case CapProjection::X: n = {1, 0, 0}; break;
    case CapProjection::Y: n = {0, 1, 0}; break;
    case CapProjection::Z: n = {0, 0, 1}; break;
    case CapProjection::Automatic:
        // Leaves before anything is written, passing on why no plane was found.
        if (const CapTextureOutcome found = automaticNormal(patch, n); found != CapTextureOutcome::Done) return found;
        break;
    }
    Vector3 a, b;
    textureAxes(n, a, b);
    std::vector<TexPair> values;
    values.reserve(patch.points.size());
    // A zero width or height makes these values infinite or NaN, which the commit then refuses.
    // Projected along z on a 128 x 64 texture, the point (64, 32, 0) gets s = 0.5 and t = -0.5.
    for (const PatchPoint& p : patch.points)
        values.push_back({dot(a, p.position()) / width, -dot(b, p.position()) / height});
    return commitIfFinite(patch, values) ? CapTextureOutcome::Done : CapTextureOutcome::Refused;
}

bool naturalTexture(Patch& patch, float width, float height) {
    if (!patch.isValidGrid()) return false;
    float lu = 0.0f, lv = 0.0f;
    patch.edgeLengths(lu, lv);
    std::vector<TexPair> values(patch.points.size());
    // With 3 columns, an edge length of 256 and a width of 128, s becomes 0, 1 and 2.
    for (int r = 0; r < patch.rows; ++r)
        for (int k = 0; k < patch.columns; ++k)
            values[static_cast<size_t>(r) * patch.columns + k] = {
                static_cast<float>(k) / (patch.columns - 1) * lu / width,
                static_cast<float>(r) / (patch.rows - 1) * lv / height};
    return commitIfFinite(patch, values);
}

bool fitPatchTexture(Patch& patch, bool u, bool v) {
    if (!patch.isValidGrid() || (!u && !v)) return false;
    for (int r = 0; r < patch.rows; ++r)
        for (int k = 0; k < patch.columns; ++k) {
            PatchPoint& p = patch.at(r, k);
            if (u) p.s = static_cast<float>(k) / (patch.columns - 1);
            if (v) p.t = static_cast<float>(r) / (patch.rows - 1);
        }
    return true;
}

bool flipPatchTextureS(Patch& patch) {
    if (!patch.isValidGrid()) return false;
    // Only half of each row is visited, because going on would swap the pairs back. With 5
    // columns, 0 trades with 4 and 1 with 3, and the middle one stays.
    for (int r = 0; r < patch.rows; ++r)
        for (int k = 0; k < patch.columns / 2; ++k) std::swap(patch.at(r, k).s, patch.at(r, patch.columns - 1 - k).s);
    return true;
}

bool flipPatchTextureT(Patch& patch) {
    if (!patch.isValidGrid()) return false;
    for (int r = 0; r < patch.rows / 2; ++r)
        for (int k = 0; k < patch.columns; ++k) std::swap(patch.at(r, k).t, patch.at(patch.rows - 1 - r, k).t);
    return true;
}

bool scalePatchTexture(Patch& patch, float su, float sv, float ou, float ov) {
    if (!patch.isValidGrid()) return false;
    std::vector<TexPair> values = currentPairs(patch);
    // Scaling is about zero, with the offset added afterwards: su = -1 and ou = 1 take s = 0.25 to
    // 0.75.
    for (TexPair& v : values) v = {ou + su * v.s, ov + sv * v.t};
    return commitIfFinite(patch, values);
}

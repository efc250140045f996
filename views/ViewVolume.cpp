#include "views/ViewVolume.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "core/Brush.h"

namespace {

// World units added around a box, and the share of w a corner must lie beyond a plane, so that
// rounding in OpenGL's own transform never brings back what is reported hidden.
constexpr float kBoxMargin = 1.0f;
constexpr double kPlaneMargin = 1.0e-4;

}  // namespace

ViewVolume ViewVolume::current() {
    double projection[16], modelview[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    ViewVolume v;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += projection[k * 4 + row] * modelview[col * 4 + k];
            v.clip_[col * 4 + row] = sum;
        }
    return v;
}

bool ViewVolume::mayShow(const Vector3& mn, const Vector3& mx) const {
    // For each of the six planes (-w <= x, y, z <= w): whether every corner so far lies beyond it.
    bool beyond[6] = {true, true, true, true, true, true};
    for (int bits = 0; bits < 8; ++bits) {
        const double p[3] = {(bits & 1) ? mx.x + kBoxMargin : mn.x - kBoxMargin,
                             (bits & 2) ? mx.y + kBoxMargin : mn.y - kBoxMargin,
                             (bits & 4) ? mx.z + kBoxMargin : mn.z - kBoxMargin};
        double c[4];
        for (int row = 0; row < 4; ++row)
            c[row] = clip_[row] * p[0] + clip_[4 + row] * p[1] + clip_[8 + row] * p[2] + clip_[12 + row];
        const double slack = kPlaneMargin * std::fabs(c[3]) + kPlaneMargin;
        for (int axis = 0; axis < 3; ++axis) {
            beyond[axis * 2] = beyond[axis * 2] && c[axis] < -c[3] - slack;
            beyond[axis * 2 + 1] = beyond[axis * 2 + 1] && c[axis] > c[3] + slack;
        }
    }
    return std::none_of(std::begin(beyond), std::end(beyond), [](bool b) { return b; });
}

bool ViewVolume::mayShow(const Brush& brush) const {
    Vector3 mn{INFINITY, INFINITY, INFINITY}, mx{-INFINITY, -INFINITY, -INFINITY};
    bool any = false;
    for (const Face& face : brush.faces)
        for (const Vector3& p : face.points) {
            mn = {std::min(mn.x, p.x), std::min(mn.y, p.y), std::min(mn.z, p.z)};
            mx = {std::max(mx.x, p.x), std::max(mx.y, p.y), std::max(mx.z, p.z)};
            any = true;
        }
    return !any || mayShow(mn, mx);
}

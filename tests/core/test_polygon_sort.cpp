// Polygon sorting against the atan2 sort it replaced: the same points in the same order, ties,
// near-collinear points and points beside the centre included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "EarlierGeometry.h"
#include "core/BrushGeometry.h"

namespace {

// Sorts copies of the same face with earlier::sortPolygon and with sortPolygon and requires
// bit-identical points, per-point lists and normal. For the random test, randomFrame picks a
// plane, and randomFace lays out points by shape, shuffles them, tags their list entries and picks
// a normal. One seeded generator runs through all of it, so an added or removed draw changes every
// face after it. A second test uses small hand-made faces in which points share a direction from
// the centre.
enum class Shape { Convex, BoxFace, EdgePoints, Grid, FarAway, Many, ShortLists, Scattered };

// u and v are unit length and at right angles to each other and to normal, so origin + u * s + v *
// t stays in the plane and keeps distances.
struct Frame {
    Vector3 origin, u, v, normal;
};

Vector3 randomUnit(std::mt19937& rng) {
    // Three normally distributed components favour no direction. Very short vectors are drawn
    // again, because normalizing them would divide by almost nothing.
    std::normal_distribution<float> g;
    for (;;) {
        const Vector3 n{g(rng), g(rng), g(rng)};
        if (length(n) > 0.1f) return normalized(n);
    }
}

// A plane to lay points in: along the axes, leaning, or with two normal components equal.
Frame randomFrame(std::mt19937& rng, float reach) {
    std::uniform_real_distribution<float> place(-reach, reach);
    Frame f;
    f.origin = {place(rng), place(rng), place(rng)};
    switch (rng() % 3) {
    case 0: {
        const int axis = static_cast<int>(rng() % 3);
        f.normal = {};
        f.normal[axis] = rng() % 2 ? 1.0f : -1.0f;
        break;
    }
    case 1: f.normal = randomUnit(rng); break;
    // Gives normals whose components tie in size, such as (1, -1, 0) or (1, 1, 1) before
    // normalizing.
    default: f.normal = normalized(Vector3{1, rng() % 2 ? 1.0f : -1.0f, static_cast<float>(rng() % 2)}); break;
    }
    // The helper axis must not be nearly parallel to the normal, or the cross product would shrink
    // towards zero; hence X once the normal is close to Z.
    const Vector3 a = std::fabs(f.normal.z) < 0.9f ? Vector3{0, 0, 1} : Vector3{1, 0, 0};
    f.u = normalized(cross(f.normal, a));
    f.v = cross(f.normal, f.u);
    return f;
}

Face randomFace(Shape shape, std::mt19937& rng) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Near 9.0e5 neighbouring floats are 0.0625 apart, while the FarAway radius is between 0.05
    // and 2.05. Rounding thus moves points noticeably and can make some coincide.
    const float reach = shape == Shape::FarAway ? 9.0e5f : 4096.0f;
    const Frame fr = randomFrame(rng, reach);
    const float radius = shape == Shape::FarAway ? 0.05f + unit(rng) * 2 : 0.5f + unit(rng) * 512;
    std::vector<Vector3> pts;
    auto at = [&](float s, float t) { return fr.origin + fr.u * s + fr.v * t; };
    auto ring = [&](size_t n) {
        std::vector<float> angles(n);
        // The angles are not sorted, so the ring's points come in no particular order around the
        // circle.
        for (float& a : angles) a = unit(rng) * 6.2831853f;
        for (float a : angles) pts.push_back(at(radius * std::cos(a), radius * std::sin(a)));
    };
    switch (shape) {
    case Shape::Convex:
    case Shape::FarAway: ring(3 + rng() % 14); break;
    case Shape::Many: ring(56 + rng() % 20); break;
    case Shape::BoxFace: {
        Vector3 lo{std::round(fr.origin.x), std::round(fr.origin.y), std::round(fr.origin.z)};
        const float w = static_cast<float>(1 + rng() % 256), h = static_cast<float>(1 + rng() % 256);
        const int axis = static_cast<int>(rng() % 3), s = (axis + 1) % 3, t = (axis + 2) % 3;
        // k walks round the rectangle: (0, 0), (w, 0), (w, h), (0, h), as offsets along s and t.
        for (int k = 0; k < 4; ++k) {
            Vector3 p = lo;
            p[s] += (k == 1 || k == 2) ? w : 0;
            p[t] += k >= 2 ? h : 0;
            pts.push_back(p);
        }
        break;
    }
    case Shape::EdgePoints: {
        // Points on and a hair off the edges, and points nearly on top of others.
        ring(3 + rng() % 6);
        // The count is taken first because the loop appends to pts. For the same reason a and b
        // are copies: push_back may move the storage and leave references dangling.
        const size_t corners = pts.size();
        for (size_t k = 0; k < corners; ++k) {
            const Vector3 a = pts[k], b = pts[(k + 1) % corners];
            const float w = unit(rng);
            Vector3 m = a + (b - a) * w;
            if (rng() % 2) m += fr.normal * (unit(rng) - 0.5f) * 1e-3f;
            pts.push_back(m);
            if (rng() % 3 == 0) pts.push_back(a + Vector3{1e-4f, -1e-4f, 1e-4f} * unit(rng));
            if (rng() % 4 == 0) pts.push_back(a);
        }
        break;
    }
    case Shape::Grid:
    case Shape::ShortLists: {
        // Whole numbers in a small square: equal angles, points on the centre, points on the cut.
        const size_t n = 3 + rng() % 9;
        const int axis = static_cast<int>(rng() % 3);
        for (size_t k = 0; k < n; ++k) {
            Vector3 p;
            p[(axis + 1) % 3] = static_cast<float>(static_cast<int>(rng() % 7) - 3);
            p[(axis + 2) % 3] = static_cast<float>(static_cast<int>(rng() % 7) - 3);
            // A negative zero compares equal to zero, yet atan2 tells them apart: on the negative
            // x side, y = 0 gives pi and y = -0 gives -pi.
            if (rng() % 8 == 0) p[(axis + 1 + static_cast<int>(rng() % 2)) % 3] = -0.0f;
            pts.push_back(p);
        }
        break;
    }
    case Shape::Scattered:
        for (size_t k = 0, n = 3 + rng() % 20; k < n; ++k) pts.push_back(at((unit(rng) - 0.5f) * radius, (unit(rng) - 0.5f) * radius));
        break;
    }
    // Without the shuffle a box face would arrive already in order round its edge.
    std::shuffle(pts.begin(), pts.end(), rng);
    Face f;
    for (const Vector3& p : pts) f.addPoint(p);
    // Distinct entries per point, so a list left behind by its point shows.
    for (size_t i = 0; i < f.points.size(); ++i) {
        // Point 3 gets (3, -3), (3.5, 9) and (3, 3, -3), so each entry names the point it belongs
        // to.
        const float k = static_cast<float>(i);
        f.texCoords[i] = {k, -k};
        f.lightmapCoords[i] = {k + 0.5f, k * 3};
        f.detailColours[i] = {k, k, -k};
    }
    if (shape == Shape::ShortLists) {
        // Leaves the lists with lengths that differ from the point count: texture coordinates
        // anywhere from none to all, lightmap coordinates sometimes none, detail colours one
        // short. There are at least three points here, so size() - 1 cannot wrap.
        f.texCoords.resize(rng() % (f.points.size() + 1));
        if (rng() % 2) f.lightmapCoords.clear();
        f.detailColours.resize(f.points.size() - 1);
    }
    f.normal = rng() % 2 ? fr.normal : -fr.normal;
    // Grid points are laid out along whole axes, so the frame's normal is replaced by a signed
    // axis. It is drawn afresh and need not be the axis the points are flat along; both sorts
    // receive the same one.
    if (shape == Shape::Grid || shape == Shape::ShortLists) {
        f.normal = {};
        f.normal[static_cast<int>(rng() % 3)] = rng() % 2 ? 1.0f : -1.0f;
    }
    return f;
}

template <class T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
    // Empty vectors are settled before memcmp, since data() may then be null. Comparing bytes also
    // catches a zero whose sign has changed.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}
bool sameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(PolygonSort, SameOrderAsTheAtan2SortOnRandomPolygons) {
    const struct {
        Shape shape;
        const char* name;
        int trials;
    } cases[] = {
        {Shape::Convex, "convex", 40000},        {Shape::BoxFace, "box face", 20000},
        {Shape::EdgePoints, "edge points", 40000}, {Shape::Grid, "grid", 40000},
        {Shape::FarAway, "far away", 40000},     {Shape::Many, "many points", 5000},
        {Shape::ShortLists, "short lists", 20000}, {Shape::Scattered, "scattered", 20000},
    };
    std::mt19937 rng(2026);
    for (const auto& c : cases) {
        int mismatches = 0;
        // Three mismatches end a shape, which keeps the log short when the sort is broken, and the
        // next shape still runs.
        for (int t = 0; t < c.trials && mismatches < 3; ++t) {
            const Face input = randomFace(c.shape, rng);
            Face expected = input, actual = input;
            earlier::sortPolygon(expected);
            sortPolygon(actual);
            const bool same = sameBits(actual.points, expected.points) &&
                              sameBits(actual.texCoords, expected.texCoords) &&
                              sameBits(actual.lightmapCoords, expected.lightmapCoords) &&
                              sameBits(actual.detailColours, expected.detailColours) &&
                              sameBits(actual.normal, expected.normal);
            if (!same) {
                ++mismatches;
                ADD_FAILURE() << c.name << " trial " << t << ": " << input.points.size() << " points";
            }
        }
    }
}

// Faces whose order atan2 alone decides: two points on one ray from the centre keep the order
// they came in, whichever way the polygon is wound.
TEST(PolygonSort, PointsOnOneRayKeepTheirOrder) {
    // The average of the first list is (2, 2, 0), its own last point. In the third it is (0.4,
    // 0.4, 0), from which (3, 3, 0) and (1, 1, 0) lie along the same diagonal.
    const std::vector<std::vector<Vector3>> faces = {
        {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {2, 2, 0}},  // one point on the centre
        {{-2, 0, 0}, {-1, 0, 0}, {2, 1, 0}, {2, -1, 0}},           // two points on the cut at -pi
        {{3, 3, 0}, {1, 1, 0}, {-2, -2, 0}, {2, -2, 0}, {-2, 2, 0}},
    };
    for (const Vector3 normal : {Vector3{0, 0, 1}, Vector3{0, 0, -1}}) {
        for (const auto& pts : faces) {
            Face f;
            for (const Vector3& p : pts) f.addPoint(p);
            // The texture coordinate holds the input index, so the order the points came in can be
            // followed after sorting.
            for (size_t i = 0; i < pts.size(); ++i) f.texCoords[i] = {static_cast<float>(i), 0};
            f.normal = normal;
            Face expected = f;
            earlier::sortPolygon(expected);
            sortPolygon(f);
            EXPECT_TRUE(sameBits(f.points, expected.points));
            EXPECT_TRUE(sameBits(f.texCoords, expected.texCoords));
        }
    }
}

}  // namespace

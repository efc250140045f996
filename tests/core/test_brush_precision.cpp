// The brush builder far from the origin, against a reference worked out in long double.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Fixtures.h"

namespace {

// Carries the reference arithmetic. Where the platform's long double is wider than double, its
// rounding error lies well below that of the builder under test.
struct LVec {
    long double x, y, z;
};
LVec lv(const Vector3& v) { return {v.x, v.y, v.z}; }
LVec sub(const LVec& a, const LVec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
long double ldot(const LVec& a, const LVec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
LVec lcross(const LVec& a, const LVec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// The corners of each plane's face, by brute force: every triple's intersection that lies inside
// every plane, repeats removed.
std::vector<std::vector<LVec>> referenceCorners(const std::vector<PlaneDef>& planes) {
    const size_t n = planes.size();
    // abc and d keep the raw cross product for solving, while out and outD are scaled to unit
    // length so that the inside test measures real distance.
    std::vector<LVec> abc(n), out(n);
    std::vector<long double> d(n), outD(n);
    for (size_t i = 0; i < n; ++i) {
        const LVec p0 = lv(planes[i].p[0]);
        abc[i] = lcross(sub(lv(planes[i].p[1]), p0), sub(lv(planes[i].p[2]), p0));
        d[i] = ldot(abc[i], p0);
        const long double len = std::sqrt(ldot(abc[i], abc[i]));
        // Minus abc, because planeNormalFromPoints takes the cross product in the opposite order.
        out[i] = {-abc[i].x / len, -abc[i].y / len, -abc[i].z / len};
        // The declared normal says which way the plane faces, whatever the points' winding.
        if (ldot(out[i], lv(planes[i].normal)) < 0) {
            // abc and d are negated together, which describes the same plane, and out stays the
            // opposite of abc.
            out[i] = {-out[i].x, -out[i].y, -out[i].z};
            abc[i] = {-abc[i].x, -abc[i].y, -abc[i].z};
            d[i] = -d[i];
        }
        // Worked out after the possible flip, since it must belong to the final direction of out.
        outD[i] = ldot(out[i], p0);
    }
    std::vector<std::vector<LVec>> faces(n);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            for (size_t k = j + 1; k < n; ++k) {
                // Plane i stays fixed and j < k, so each pair of other planes is tried once for
                // each face.
                if (j == i || k == i) continue;
                const LVec &a = abc[i], &b = abc[j], &c = abc[k];
                const long double det = ldot(a, lcross(b, c));
                // Nearly parallel planes have no usable common point. The limit applies to
                // unscaled vectors, so it grows tighter or looser with the spacing of the defining
                // points.
                if (std::fabs(det) <= 0.001L) continue;
                // x = (d_i (b x c) + d_j (c x a) + d_k (a x b)) / det
                const LVec bc = lcross(b, c), ca = lcross(c, a), ab = lcross(a, b);
                const LVec x{(d[i] * bc.x + d[j] * ca.x + d[k] * ab.x) / det,
                             (d[i] * bc.y + d[j] * ca.y + d[k] * ab.y) / det,
                             (d[i] * bc.z + d[j] * ca.z + d[k] * ab.z) / det};
                bool inside = true;
                // out has unit length, so the limit is 0.001 units in front of a plane. The three
                // planes that made the point are tested as well.
                for (size_t m = 0; m < n; ++m) inside = inside && ldot(x, out[m]) - outD[m] <= 0.001L;
                if (!inside) continue;
                bool seen = false;
                // Compares squared distance, so points less than 0.1 units apart count as one
                // corner.
                for (const LVec& q : faces[i]) seen = seen || ldot(sub(q, x), sub(q, x)) < 0.01L;
                if (!seen) faces[i].push_back(x);
            }
    return faces;
}

// The order of the points decides which way the plane faces; swapping the last two turns it round.
PlaneDef planeOf(const Vector3& p0, const Vector3& p1, const Vector3& p2) {
    PlaneDef p;
    p.p[0] = p0;
    p.p[1] = p1;
    p.p[2] = p2;
    p.normal = planeNormalFromPoints(p0, p1, p2);
    return p;
}

// A tetrahedron whose face planes are given by points spread far beyond its corners, as terrain
// generators write them.
std::vector<PlaneDef> tetrahedron(const Vector3& at, std::mt19937& rng, float spread) {
    std::uniform_real_distribution<float> offset(-64.0f, 64.0f);
    Vector3 v[4] = {{0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {0, 0, 128}};
    // Moves each corner by up to 64 whole units on each axis, so no two tetrahedra share a shape.
    for (Vector3& c : v) c = at + c + Vector3{std::round(offset(rng)), std::round(offset(rng)), std::round(offset(rng))};
    const Vector3 centre = (v[0] + v[1] + v[2] + v[3]) * 0.25f;
    std::vector<PlaneDef> planes;
    // Each row leaves out one of the four corners.
    const int faces[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
    for (const auto& f : faces) {
        const Vector3 mid = (v[f[0]] + v[f[1]] + v[f[2]]) * (1.0f / 3.0f);
        Vector3 p[3];
        for (int k = 0; k < 3; ++k) {
            // Enlarges the triangle about its middle without leaving its plane; with a spread of 3
            // each point lies three times as far out as its corner.
            const Vector3 q = mid + (v[f[k]] - mid) * spread;
            // Rounding shifts the plane slightly, so the true corners are no longer exactly v. The
            // test therefore works them out again from the planes.
            p[k] = {std::round(q.x), std::round(q.y), std::round(q.z)};
        }
        PlaneDef def = planeOf(p[0], p[1], p[2]);
        // The average of the four corners lies inside, so a normal pointing towards it from the
        // face is turned round.
        if (dot(def.normal, centre - mid) > 0) def = planeOf(p[0], p[2], p[1]);  // outwards
        planes.push_back(def);
    }
    return planes;
}

// A box with one side replaced by a plane that leans a fraction of a unit across its length.
std::vector<PlaneDef> sliver(const Vector3& at, float lean) {
    auto planes = boxPlanes(at, at + Vector3{512, 256, 8});
    const Vector3 top = at + Vector3{0, 0, 8};
    // Finds the top by its normal and replaces it in place, so the plane order stays the same. A
    // lean of 7.5 lowers the 8 unit height to 0.5 at the far end of the 512 unit length.
    for (PlaneDef& p : planes)
        if (p.normal.z > 0.5f) p = planeOf(top, top + Vector3{0, 256, 0}, top + Vector3{512, 0, -lean});
    return planes;
}

struct Case {
    const char* name;
    std::vector<PlaneDef> planes;
};

std::vector<Case> farCases() {
    // The fixed seed gives the same tetrahedra in every run.
    std::mt19937 rng(7);
    std::vector<Case> cases;
    // Twelve tetrahedra, six on each side of the origin, with spreads 3, 5, 7, 9, 11 and 13.
    for (float s : {4096.0f, -4096.0f})
        for (int i = 0; i < 6; ++i)
            cases.push_back({"tetrahedron", tetrahedron({s, s * 0.9f, s * 0.8f}, rng, 3.0f + 2.0f * static_cast<float>(i))});
    cases.push_back({"sliver +4096", sliver({4096, 4096, 4096}, 7.5f)});
    cases.push_back({"sliver -4096", sliver({-4096, -4096, -4096}, 0.25f)});
    cases.push_back({"sliver at origin", sliver({0, 0, 0}, 0.5f)});
    // Near 30000 neighbouring floats are 1/512 apart, about 0.002, which is still finer than the
    // 0.01 the test allows.
    cases.push_back({"box +30000", boxPlanes({30000, 30000, 30000}, {30064, 30032, 30128})});
    cases.push_back({"box -30000", boxPlanes({-30128, -30064, -30032}, {-30000, -30000, -30000})});
    return cases;
}

TEST(BrushBuilderPrecision, FarFromTheOriginMatchesTheReference) {
    for (const Case& c : farCases()) {
        SCOPED_TRACE(c.name);
        const auto reference = referenceCorners(c.planes);
        Brush b;
        buildBrush(b, c.planes);
        size_t expectedFaces = 0;
        // Fewer than three corners make no polygon, so such a plane must not add a face.
        for (const auto& corners : reference) expectedFaces += corners.size() >= 3 ? 1 : 0;
        ASSERT_EQ(b.faces.size(), expectedFaces);
        size_t face = 0;
        for (size_t i = 0; i < c.planes.size(); ++i) {
            if (reference[i].size() < 3) continue;
            // Advances only for planes that have a face. Matching by position relies on the
            // builder appending faces in plane order.
            const Face& f = b.faces[face++];
            EXPECT_EQ(f.points.size(), reference[i].size()) << "plane " << i;
            for (const LVec& r : reference[i]) {
                float nearest = 1e30f;
                for (const Vector3& p : f.points)
                    nearest = std::min(nearest, static_cast<float>(std::sqrt(ldot(sub(lv(p), r), sub(lv(p), r)))));
                // Each reference corner needs a built point within 0.01 units. Together with the
                // equal point counts this also shows up a stray extra point.
                EXPECT_LT(nearest, 0.01f) << "plane " << i;
            }
            // A cosine of 0.9999 allows the normal to lean by about 0.8 degrees and also rules out
            // a face turned inside out.
            EXPECT_GT(dot(f.normal, c.planes[i].normal), 0.9999f) << "plane " << i;
        }
    }
}

}  // namespace

// The edge test's shortcut against the normalised test it stands for: the same answer for normals
// of every size and rays on both sides of the tolerance, right at it, along the edge plane, and for
// zero, tiny, huge and not-a-number normals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "compiler/FaceHit.h"

namespace {

bool normalisedInside(const Vector3& c, const Vector3& d) { return !(dot(normalized(c), d) > kInsideEdgeTolerance); }

// A unit ray at the given cosine to the unit normal n.
Vector3 rayAt(const Vector3& n, const Vector3& other, float cosine) {
    const Vector3 across = normalized(cross(n, other));
    return normalized(n * cosine + across * std::sqrt(std::max(0.0f, 1.0f - cosine * cosine)));
}

TEST(FaceHit, InsideEdgeAnswersAsTheNormalisedTest) {
    std::mt19937 rng(12);
    std::uniform_real_distribution<float> sym(-1.0f, 1.0f), unit(0.0f, 1.0f);
    auto direction = [&] { return normalized(Vector3{sym(rng), sym(rng), sym(rng)}); };
    size_t mismatches = 0, outside = 0, inside = 0;
    for (int i = 0; i < 3000000; ++i) {
        const Vector3 n = direction();
        // Normal sizes from far below to far above the shortcut's range.
        const float size = std::pow(10.0f, -25.0f + 45.0f * unit(rng));
        const Vector3 c = n * size;
        float cosine;
        switch (i % 5) {
            case 0: cosine = sym(rng); break;                                           // anywhere
            case 1: cosine = kInsideEdgeTolerance * (1.0f + sym(rng) * 0.2f); break;    // around the tolerance
            case 2: cosine = kInsideEdgeTolerance * (1.1f + sym(rng) * 0.01f); break;   // around the shortcut's bound
            case 3: cosine = sym(rng) * 1e-6f; break;                                   // along the edge plane
            default: cosine = kInsideEdgeTolerance + sym(rng) * 1e-9f; break;           // at the tolerance
        }
        const Vector3 d = rayAt(n, direction(), cosine);
        const bool expected = normalisedInside(c, d);
        (expected ? inside : outside) += 1;
        if (inside_edge(c, d) != expected && ++mismatches <= 5)
            ADD_FAILURE() << "normal " << c.x << " " << c.y << " " << c.z << " ray " << d.x << " " << d.y << " " << d.z;
    }
    EXPECT_EQ(mismatches, 0u);
    EXPECT_GT(inside, 500000u);
    EXPECT_GT(outside, 500000u);

    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const Vector3 d = normalized(Vector3{1, 2, 3});
    const Vector3 odd[] = {{0, 0, 0}, {1e-30f, 0, 0}, {nan, 0, 0}, {inf, 1, 0}, {1e-45f, -1e-45f, 0}, {3e19f, 0, 0}};
    for (const Vector3& c : odd) EXPECT_EQ(inside_edge(c, d), normalisedInside(c, d)) << c.x << " " << c.y << " " << c.z;
}

}  // namespace

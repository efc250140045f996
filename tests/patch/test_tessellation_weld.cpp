#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "patch/TessellationWeld.h"

namespace {

// Points in clusters tighter and looser than the weld distance, some far out or not finite, welded
// by the table (started too small, so it grows) and by the plain scan of Mesh::addVertex.
TEST(TessellationWeld, FindsTheVertexThePlainScanFinds) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> centre(-500.0f, 500.0f), offset(-0.015f, 0.015f);
    std::vector<Vector3> points;
    for (int cluster = 0; cluster < 300; ++cluster) {
        const Vector3 c{centre(random), centre(random), centre(random) * 0.01f};
        for (int k = 0; k < 4; ++k) points.push_back(c + Vector3{offset(random), offset(random), offset(random)});
    }
    const float inf = std::numeric_limits<float>::infinity();
    for (const Vector3& odd : {Vector3{inf, 0, 0}, Vector3{2e12f, 1, 1}, Vector3{2e12f, 1, 1}, Vector3{0, -inf, 0},
                               Vector3{std::numeric_limits<float>::quiet_NaN(), 0, 0}, Vector3{-3e38f, 0, 0}})
        points.push_back(odd);
    std::shuffle(points.begin(), points.end(), random);
    points.insert(points.end(), points.begin(), points.begin() + 200);  // seen again later

    Mesh fast, plain;
    TessellationWeld weld(1);
    for (size_t i = 0; i < points.size(); ++i)
        ASSERT_EQ(weld.addVertex(fast, points[i]), plain.addVertex(points[i])) << "point " << i;
    ASSERT_EQ(fast.vertices.size(), plain.vertices.size());
    EXPECT_LT(plain.vertices.size(), points.size() - 200);  // the clusters did weld
}

}  // namespace

// Grouping brushes by texture may only reorder boxes that can never meet at one depth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "views/TextureOrder.h"

namespace {

using texture_order::Item;

// Boxes made here span 0 to 64 in both y and z, so the gap along x alone decides whether two of
// them may trade places.
Item box(float x, float width, int texture, bool barrier = false) {
    return Item{{x, 0, 0}, {x + width, 64, 64}, texture, barrier};
}

struct OrderCase {
    const char* name;
    std::vector<Item> items;
    // Indices into items in drawing order: {1, 0} means the second box is drawn first.
    std::vector<uint32_t> expected;
};

TEST(TextureOrder, GroupsOnlyWhatLiesApart) {
    // Gaps run from the end of one box to the start of the next. A box at 0 with width 64 ends at
    // 64, so one at 70 is 6 away and must stay behind it, while one at 72 is 8 away and may go
    // first. Boxes of one texture keep their input order within the group, as {1, 3, 0, 2} shows.
    const OrderCase cases[] = {
        {"apart: grouped by texture", {box(0, 64, 2), box(100, 64, 1), box(200, 64, 2), box(300, 64, 1)}, {1, 3, 0, 2}},
        {"touching: kept in order", {box(0, 64, 2), box(64, 64, 1)}, {0, 1}},
        {"closer than the separation", {box(0, 64, 2), box(70, 64, 1)}, {0, 1}},
        {"exactly the separation apart", {box(0, 64, 2), box(72, 64, 1)}, {1, 0}},
        {"overlapping, later texture first", {box(0, 64, 1), box(32, 64, 2), box(200, 64, 1)}, {0, 2, 1}},
        // 1 must follow 0, whose texture sorts later: it goes to a second round; 2 and 3 lie apart.
        {"chain", {box(0, 64, 3), box(60, 64, 1), box(300, 64, 3), box(400, 64, 1)}, {3, 0, 2, 1}},
        {"barrier keeps its place",
         {box(0, 64, 2), box(100, 64, 1), box(1000, 64, 0, true), box(200, 64, 2), box(300, 64, 1)},
         {1, 0, 2, 4, 3}},
        {"no box: a barrier", {box(0, 64, 2), Item{{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}, 0}, box(100, 64, 1)}, {0, 1, 2}},
        {"huge box: a barrier", {box(0, 64, 2), box(-100000, 200000, 0), box(100, 64, 1)}, {0, 1, 2}},
    };
    for (const OrderCase& c : cases) EXPECT_EQ(texture_order::drawOrder(c.items), c.expected) << c.name;
}

// Distance between two ranges on one axis, 0 when they touch or overlap. For 0..64 and 72..136 the
// candidates are 0, -136 and 8, which gives 8.
float gapBetween(float aMin, float aMax, float bMin, float bMax) { return std::max({0.0f, aMin - bMax, bMin - aMax}); }

TEST(TextureOrder, ScatteredBoxesKeepEveryCloseInOrder) {
    // The fixed seed lets a failing pair turn up again on the next run.
    std::mt19937 random(17);
    std::uniform_real_distribution<float> place(-600.0f, 600.0f), size(1.0f, 120.0f);
    std::uniform_int_distribution<int> texture(0, 5);
    std::vector<Item> items;
    for (int i = 0; i < 600; ++i) {
        const Vector3 mn{place(random), place(random), place(random) * 0.1f};
        // Indices 50, 147, 244, 341, 438 and 535 become barriers, so ordinary boxes lie before,
        // between and after them.
        items.push_back({mn, mn + Vector3{size(random), size(random), size(random)}, texture(random), i % 97 == 50});
    }
    const std::vector<uint32_t> order = texture_order::drawOrder(items);
    ASSERT_EQ(order.size(), items.size());
    // Turns the order round, from place to box into box to place. items.size() is no valid place,
    // so it marks a box that was not drawn; with equal sizes, a box drawn twice must leave another
    // one marked.
    std::vector<size_t> at(items.size(), items.size());
    for (size_t k = 0; k < order.size(); ++k) at[order[k]] = k;
    ASSERT_EQ(std::count(at.begin(), at.end(), items.size()), 0) << "every box drawn once";
    size_t closePairs = 0, regrouped = 0;
    for (size_t i = 0; i < items.size(); ++i)
        for (size_t j = i + 1; j < items.size(); ++j) {
            const Item &a = items[i], &b = items[j];
            const float gx = gapBetween(a.min.x, a.max.x, b.min.x, b.max.x);
            const float gy = gapBetween(a.min.y, a.max.y, b.min.y, b.max.y);
            const float gz = gapBetween(a.min.z, a.max.z, b.min.z, b.max.z);
            // Straight-line distance between the boxes, left squared to spare the root: gaps of 3,
            // 4 and 0 count as 5 apart. The comparison is strict, so a pair exactly kSeparation
            // apart may be swapped.
            const bool close = gx * gx + gy * gy + gz * gz < texture_order::kSeparation * texture_order::kSeparation;
            if (close || a.barrier || b.barrier) {
                // A barrier pair that lies far apart must keep its order too, but does not count
                // as close.
                closePairs += close;
                EXPECT_LT(at[i], at[j]) << i << " and " << j;
            } else if (at[i] > at[j]) {
                ++regrouped;
            }
        }
    // Without a close pair in the random scene the order checks above would prove little.
    EXPECT_GT(closePairs, 0u);
    EXPECT_GT(regrouped, 0u);  // the grouping did something
}

// glFrustum's matrix, column-major.
std::vector<double> frustum(double right, double top, double nearPlane, double farPlane) {
    // The view is symmetric about its axis, so the off-centre terms m[8] and m[9] stay 0.
    std::vector<double> m(16, 0.0);
    m[0] = nearPlane / right;
    m[5] = nearPlane / top;
    m[10] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    m[11] = -1.0;
    m[14] = -2.0 * farPlane * nearPlane / (farPlane - nearPlane);
    return m;
}

TEST(TextureOrder, OnlyAProjectionThatKeepsDepthsApartAllowsIt) {
    // The perspective view: 70 degrees across, near 10, far 5000.
    const double right = std::tan(35.0 * 3.14159265358979 / 180.0) * 10.0;
    std::vector<double> ortho(16, 0.0);
    ortho[0] = ortho[5] = 0.01;
    // Depth runs evenly here: -0.0004 * z - 1 gives -1 at z = 0 and 1 at z = -5000.
    ortho[10] = -0.0004;
    ortho[14] = -1.0;
    ortho[15] = 1.0;
    struct Case {
        const char* name;
        std::vector<double> projection;
        int depthBits;
        bool allowed;
    };
    // The refused perspective cases each depart from the first in a way that matters: fewer depth
    // bits, a half height of 140 instead of 5.6 at the near plane, or a near plane a hundred times
    // closer with the same angle across.
    const Case cases[] = {
        {"the view at 640 x 512, 24 bits", frustum(right, right * 512 / 640, 10, 5000), 24, true},
        {"the view, 16 bits", frustum(right, right * 512 / 640, 10, 5000), 16, false},
        {"a tall narrow view", frustum(right, right * 20, 10, 5000), 24, false},
        {"near plane at 0.1", frustum(right * 0.01, right * 0.01, 0.1, 5000), 24, false},
        {"orthographic", ortho, 24, false},
        {"no depth buffer", frustum(right, right, 10, 5000), 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(texture_order::depthKeepsApart(c.projection.data(), c.depthBits), c.allowed) << c.name;
}

}  // namespace

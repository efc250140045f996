/*
 * Checks brush building, polygon sorting and cleaning, clipping and the overlap tests on small
 * shapes whose results can be worked out by hand. Most tests start from the box helpers of
 * Fixtures.h, whose fixed face order -x, +x, -y, +y, -z, +z lets them pick planes and faces by
 * index. Normals point out of the brush, and a clip keeps what lies behind its plane. Clip tests
 * work on copies of a base brush, so one case cannot affect the next.
 */
#include <gtest/gtest.h>

#include "Fixtures.h"

namespace {

TEST(BrushBuilder, BoxHasSixOutwardCounterClockwiseQuads) {
    Brush b = boxBrush({0, 0, 0}, {64, 32, 16});
    ASSERT_EQ(b.faces.size(), 6u);
    // In the order of boxPlanes, so this also checks that the builder keeps faces in plane order.
    const Vector3 expected[6] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    for (size_t i = 0; i < 6; ++i) {
        const Face& f = b.faces[i];
        ASSERT_EQ(f.points.size(), 4u);
        EXPECT_NEAR(dot(f.normal, expected[i]), 1.0f, 1e-5f) << i;
        // Counter-clockwise seen from outside: the winding's normal agrees with the face normal.
        Vector3 w = cross(f.points[1] - f.points[0], f.points[2] - f.points[0]);
        EXPECT_GT(dot(w, expected[i]), 0.0f) << i;
        EXPECT_EQ(f.texture.textureName, "tex");
    }
    EXPECT_EQ(b.bounds.min, Vector3(0, 0, 0));
    EXPECT_EQ(b.bounds.max, Vector3(64, 32, 16));
    // The middle of the bounds: half of 64, 32 and 16.
    EXPECT_EQ(b.centre, Vector3(32, 16, 8));
}

TEST(BrushBuilder, DuplicatePlaneGivesSecondIdenticalFace) {
    auto planes = boxPlanes({0, 0, 0}, {32, 32, 32});
    // The two copies are parallel and give no corner with each other, so each finds the same four
    // with the side planes. The builder does not fold them into one face.
    planes.push_back(planes[0]);
    Brush b;
    buildBrush(b, planes);
    ASSERT_EQ(b.faces.size(), 7u);
    EXPECT_EQ(b.faces[6].points, b.faces[0].points);
}

TEST(BrushBuilder, OpenPlaneSetGivesNoFaces) {
    auto planes = boxPlanes({0, 0, 0}, {32, 32, 32});
    // Leaves -x, +x and -y. Two of the three are parallel, so they share no common point and no
    // plane gets a corner.
    planes.resize(3);
    Brush b;
    buildBrush(b, planes);
    EXPECT_TRUE(b.faces.empty());
    // A brush without faces keeps a huge minimum, not zero, so its bounds must not be taken for a
    // place at the origin.
    EXPECT_FLOAT_EQ(b.bounds.min.x, 8999999488.0f);
}

TEST(PlaneNormal, DegenerateIsZero) {
    // The three points lie on one line, so their cross product has no length to divide by; the
    // result must be a zero vector and not NaN.
    EXPECT_EQ(planeNormalFromPoints({0, 0, 0}, {1, 1, 1}, {2, 2, 2}), Vector3(0, 0, 0));
    // Fixes the point order the planes rely on: (p2 - p0) x (p1 - p0) = (1,0,0) x (0,1,0) =
    // (0,0,1).
    EXPECT_EQ(planeNormalFromPoints({0, 0, 0}, {0, 1, 0}, {1, 0, 0}), Vector3(0, 0, 1));
}

TEST(IntersectPlanes, ParallelPlanesHaveNoPoint) {
    auto planes = boxPlanes({0, 0, 0}, {32, 32, 32});
    Vector3 x;
    EXPECT_FALSE(intersectPlanes(planes[0], planes[1], planes[2], x));  // -x and +x are parallel
    ASSERT_TRUE(intersectPlanes(planes[1], planes[2], planes[5], x));    // +x, -y, +z
    EXPECT_NEAR(x.x, 32, 1e-4f); EXPECT_NEAR(x.y, 0, 1e-4f); EXPECT_NEAR(x.z, 32, 1e-4f);
}

// The normal is set to +z whatever the winding, since sorting and cleaning take the side to face
// from it.
Face polygon(std::vector<Vector3> pts) {
    Face f;
    for (const Vector3& p : pts) f.addPoint(p);
    f.normal = {0, 0, 1};
    return f;
}

TEST(CleanPolygon, MergesClosePointsAndDropsCollinear) {
    struct Case { float gap; size_t expected; };
    for (Case c : {Case{0.3f, 4u}, Case{0.35f, 5u}}) {  // 0.09 squared merges, 0.1225 does not
        // The offset (0.6, 0.8) has length 1, so the fifth point lies exactly gap from its
        // neighbour. With 0.35 it is (-0.21, 9.72), and its triangle with (0, 10) and (0, 0) has
        // twice the area 0.21 * 10 = 2.1, so the collinear test must leave it alone too.
        Face f = polygon({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 10 - c.gap, 0}});
        // The extra point sits c.gap away from (0, 10), off both neighbouring edges' lines.
        f.points[4] = {-0.6f * c.gap, 10.0f - 0.8f * c.gap, 0.0f};
        cleanPolygon(f);
        EXPECT_EQ(f.points.size(), c.expected) << c.gap;
    }
    // (5, 0) lies in the middle of the bottom edge and spans no area with its neighbours, so only
    // the square's corners may remain.
    Face mid = polygon({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    cleanPolygon(mid);
    ASSERT_EQ(mid.points.size(), 4u);
    for (const Vector3& p : mid.points) EXPECT_FALSE(p.x == 5 && p.y == 0);
}

TEST(SortPolygon, OrdersAroundCentroidAndKeepsNormalSide) {
    // The points are listed in a crossing order. Around the centre (5, 5) their angles are -135,
    // 45, -45 and 135 degrees, so sorting swaps the middle two and gives a counter-clockwise
    // square.
    Face f = polygon({{0, 0, 0}, {10, 10, 0}, {10, 0, 0}, {0, 10, 0}});
    sortPolygon(f);
    EXPECT_NEAR(f.normal.z, 1.0f, 1e-6f);
    Vector3 w = cross(f.points[1] - f.points[0], f.points[2] - f.points[0]);
    EXPECT_GT(w.z, 0.0f);
    // The same points with the opposite normal must come out wound the other way, or the new
    // normal would point to +z again.
    f.normal = {0, 0, -1};
    sortPolygon(f);
    EXPECT_NEAR(f.normal.z, -1.0f, 1e-6f);
}

TEST(ClipBrush, Cases) {
    Brush base = boxBrush({0, 0, 0}, {64, 64, 64});
    // Marks the first face, so the last block can tell where a new face takes its texture from.
    base.faces[0].texture.textureName = "first";
    {
        Brush b = base;  // plane of the top face: unchanged
        EXPECT_TRUE(clipBrush(b, planeThrough({0, 0, 64}, {0, 0, 1})));
        EXPECT_EQ(b.faces.size(), 6u);
        EXPECT_EQ(b.faces[0].points, base.faces[0].points);
    }
    {
        Brush b = base;  // the top face's plane reversed: emptied
        // Behind this plane is z > 64, which the box only touches, so nothing with volume is left.
        clipBrush(b, planeThrough({0, 0, 64}, {0, 0, -1}));
        EXPECT_TRUE(b.faces.empty());
    }
    {
        Brush b = base;  // brush entirely in front
        clipBrush(b, planeThrough({0, 0, -10}, {0, 0, 1}));
        EXPECT_TRUE(b.faces.empty());
    }
    {
        Brush b = base;  // entirely behind: untouched, not rebuilt
        b.faces[2].texture.rotation = 33.0f;
        clipBrush(b, planeThrough({0, 0, 100}, {0, 0, 1}));
        ASSERT_EQ(b.faces.size(), 6u);
        EXPECT_EQ(b.faces[2].texture.rotation, 33.0f);
    }
    {
        Brush b = base;  // cut through at x = 16: the new face comes last with the first face's texture
        clipBrush(b, planeThrough({16, 0, 0}, {1, 0, 0}));
        // The face at x = 64 is cut away and the cut adds one, so the count is six again; the
        // checks on the last face and the bounds show that the cut took place.
        ASSERT_EQ(b.faces.size(), 6u);
        EXPECT_EQ(b.faces.back().texture.textureName, "first");
        EXPECT_NEAR(b.faces.back().normal.x, 1.0f, 1e-5f);
        EXPECT_NEAR(b.bounds.max.x, 16.0f, 1e-4f);
        EXPECT_NEAR(b.bounds.min.x, 0.0f, 1e-4f);
    }
}

TEST(ClipBrush, RefusesBrushTooLargeForRebuild) {
    Brush b = boxBrush({0, 0, 0}, {64, 64, 64});
    while (b.faces.size() < geom::kMaxClipPlanes) b.faces.push_back(b.faces[0]);
    Brush before = b;
    // The same cut works on the six-faced box in the test above, so the refusal comes from the
    // number of faces alone. The caller must look at the result, because the brush is left uncut.
    EXPECT_FALSE(clipBrush(b, planeThrough({16, 0, 0}, {1, 0, 0})));
    EXPECT_EQ(b.faces.size(), before.faces.size());
}

// The clipped copies the CSG pieces are made of must be what clipping a copy in place gives, brush
// fields and all, in each of the ways a clip ends.
TEST(ClipBrush, ClippedCopyEqualsClipOfACopy) {
    Brush box = boxBrush({0, 0, 0}, {64, 64, 64});
    box.faces[0].texture.textureName = "first";
    // Colour, cutter and target belong to the brush and not to a face, so a copy that carries over
    // only the faces can be told apart.
    box.colour = {0.1f, 0.5f, 0.7f};
    box.cutter = 1;
    box.target = 1;
    Brush crowded = box;
    while (crowded.faces.size() < geom::kMaxClipPlanes) crowded.faces.push_back(crowded.faces[0]);
    const struct {
        const char* name;
        const Brush* brush;
        PlaneDef plane;
        bool changes;
    } cases[] = {
        {"on a face's plane", &box, planeThrough({0, 0, 64}, {0, 0, 1}), false},
        {"on a face's plane reversed", &box, planeThrough({0, 0, 64}, {0, 0, -1}), true},
        {"all in front", &box, planeThrough({0, 0, -10}, {0, 0, 1}), true},
        {"all behind", &box, planeThrough({0, 0, 100}, {0, 0, 1}), false},
        {"cut through", &box, planeThrough({16, 0, 0}, {1, 0, 0}), true},
        {"cut aslant", &box, planeThrough({32, 32, 32}, normalized(Vector3(1, 2, 3))), true},
        {"too many faces to rebuild", &crowded, planeThrough({16, 0, 0}, {1, 0, 0}), false},
    };
    for (const auto& c : cases) {
        // Kept to show that neither copying function alters its input, and as the expected result
        // where a clip changes nothing.
        const Brush before = *c.brush;
        Brush clipped = *c.brush;
        clipBrush(clipped, c.plane);
        EXPECT_TRUE(clippedCopy(*c.brush, c.plane) == clipped) << c.name;
        const std::optional<Brush> changed = clippedIfChanged(*c.brush, c.plane);
        // An empty result means that the clip would leave the brush as it was, so in that case the
        // in-place clip must equal the original.
        EXPECT_TRUE(changed ? *changed == clipped : before == clipped) << c.name;
        // Checked on its own, because returning an unchanged copy would pass the line above. The
        // crowded brush counts as unchanged, as its clip is refused.
        EXPECT_EQ(changed.has_value(), c.changes) << c.name;
        EXPECT_TRUE(*c.brush == before) << c.name;
    }
}

TEST(BrushTests, IntersectSeparateAndOverlap) {
    Brush a = boxBrush({0, 0, 0}, {64, 64, 64});
    struct Case { Vector3 lo, hi; bool intersects; bool overlapCarve; };
    // The second box moves along x against a face at 64. Starting at 63.6 it reaches 0.4 into the
    // first, which separates the two tests: brushesIntersect says no and boundsOverlap says yes.
    const Case cases[] = {
        {{32, 32, 32}, {96, 96, 96}, true, true},
        {{64, 0, 0}, {128, 64, 64}, false, false},     // touching faces
        {{64.3f, 0, 0}, {128, 64, 64}, false, false},  // gap
        {{63.6f, 0, 0}, {128, 64, 64}, false, true},   // overlap of 0.4: not more than 0.5 behind
        {{63.0f, 0, 0}, {128, 64, 64}, true, true},
    };
    for (const Case& c : cases) {
        Brush b = boxBrush(c.lo, c.hi);
        EXPECT_EQ(brushesIntersect(a, b), c.intersects) << c.lo.x;
        // The margin of -0.01 keeps boxes that merely touch at 64 from counting as overlapping.
        EXPECT_EQ(boundsOverlap(a, b, -0.01f), c.overlapCarve) << c.lo.x;
    }
    Brush empty;
    // A brush without faces has nothing to overlap with, so it counts as separate.
    EXPECT_TRUE(brushSeparates(a, empty));
}

TEST(FaceGeometry, DominantAxisAreaAndBounds) {
    struct Case { Vector3 n; int axis; };
    // The axis numbers are 1 for x, 2 for y and 0 for z. The last two cases are ties: x wins over
    // y, and z wins over y.
    for (Case c : {Case{{1, 0, 0}, 1}, Case{{0, 0, 1}, 0}, Case{{0, 1, 0}, 2}, Case{{0.6f, 0.6f, 0.5f}, 1},
                   Case{{0.5f, 0.6f, 0.6f}, 0}}) {
        Face f;
        f.normal = c.n;
        EXPECT_EQ(f.dominantAxis(), c.axis);
    }
    Face sq = polygon({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}});
    EXPECT_FLOAT_EQ(sq.area(), 8.0f);
    sq.computeBounds();
    EXPECT_EQ(sq.bounds.max, Vector3(4, 2, 0));
}

}  // namespace

/*
 * Checks the arithmetic of the orthographic and perspective cameras with plain numbers, without a
 * window. Screen positions count from the top left with y downward while the views' up axes point
 * upward, so vertical signs flip between the two. An orthographic scale is world units per pixel.
 * navigate takes the left and right button states, then the mouse movement in pixels, and returns
 * false when neither button is down.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "views/Cameras.h"

namespace {

TEST(OrthoCamera, InitialCentresAndAxesFollowTheViewTable) {
    struct Case {
        char id;
        Vector3 centre;
        int right, up, depth;
        Vector3 look;
    };
    const Case cases[] = {
        {kViewXY, {0, 0, 2000}, 0, 1, 2, {0, 0, -1}},
        {kViewXZ, {0, -2000, 0}, 0, 2, 1, {0, 1, 0}},
        {kViewYZ, {2000, 0, 0}, 1, 2, 0, {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        // The cases share the same assertion lines, so the trace is what tells which view failed.
        SCOPED_TRACE(c.id);
        OrthoCamera cam(c.id);
        EXPECT_EQ(cam.centre, c.centre);
        EXPECT_EQ(cam.scale, 1.0f);
        EXPECT_EQ(cam.rightAxis(), c.right);
        EXPECT_EQ(cam.upAxis(), c.up);
        EXPECT_EQ(cam.depthAxis(), c.depth);
        EXPECT_EQ(cam.lookDirection(), c.look);
        // A camera looking along its axis sees its right axis to the right of its up axis.
        EXPECT_EQ(cross(cam.rightDirection(), cam.upDirection()), -c.look);
    }
}

TEST(OrthoCamera, ScreenToWorldSnapsToTheGridAndTakesTheGivenDepth) {
    OrthoCamera cam(kViewXY);
    cam.centre = {100, 50, 2000};
    // floor(100 / 8 + 0.5) = 13 and floor(50 / 8 + 0.5) = 6.
    EXPECT_EQ(cam.screenToWorld(320, 240, 640, 480, 0.0f, 8.0f), Vector3(104, 48, 0));
    // Without snapping the middle pixel is the centre itself; one pixel right and down moves by scale.
    cam.scale = 2.0f;
    EXPECT_EQ(cam.screenToWorld(321, 241, 640, 480, 7.0f, 0.0f), Vector3(102, 48, 7));

    OrthoCamera side(kViewYZ);
    side.centre = {2000, 10, 20};
    // Pixel (0, 0) lies 50 px left of and 40 px above the middle of a 100 by 80 view: y = 10 - 50
    // = -40 and z = 20 + 40 = 60. The given depth 33 goes to x, not the camera's own 2000.
    const Vector3 p = side.screenToWorld(0, 0, 100, 80, 33.0f, 1.0f);
    EXPECT_EQ(p, Vector3(33, -40, 60));
}

TEST(OrthoCamera, WorldToScreenInvertsScreenToWorldAndReportsVisibility) {
    OrthoCamera cam(kViewXZ);
    cam.centre = {16, -2000, -32};
    // A power of two keeps the round trip exact in floats: pixel 17 gives x = 16 + (17 - 150) *
    // 0.5 = -50.5, which leads back to 17.
    cam.scale = 0.5f;
    const int w = 300, h = 200;
    for (int x : {0, 17, 150, 299})
        for (int y : {0, 99, 199}) {
            // Grid 0 turns snapping off; with a grid, neighbouring pixels could land on the same
            // world point and the inverse would fail.
            const Vector3 p = cam.screenToWorld(x, y, w, h, 0.0f, 0.0f);
            int sx = -1, sy = -1;
            EXPECT_TRUE(cam.worldToScreenVisible(p, w, h, sx, sy));
            EXPECT_EQ(sx, x);
            EXPECT_EQ(sy, y);
        }
    int sx = 0, sy = 0;
    // The screen position is written even when the point is not visible: 150 + 100 / 0.5 = 350,
    // beyond the width of 300.
    EXPECT_FALSE(cam.worldToScreenVisible({16 + 100, 0, -32}, w, h, sx, sy));  // 200 px right of the middle
    EXPECT_EQ(sx, 350);
    EXPECT_FALSE(cam.worldToScreenVisible({16, 0, -32 - 60}, w, h, sx, sy));  // 120 px below
    EXPECT_EQ(sy, 220);
}

TEST(OrthoCamera, NavigatePansWithLeftAndZoomsWithRightWithinLimits) {
    OrthoCamera cam(kViewXY);
    cam.centre = {0, 0, 2000};
    cam.scale = 2.0f;
    // Dragging right and down moves the centre left and up: the picture follows the mouse.
    EXPECT_TRUE(cam.navigate(true, false, 10, 5));
    // Ten pixels at scale 2 are 20 world units, and five are 10.
    EXPECT_EQ(cam.centre, Vector3(-20, 10, 2000));
    EXPECT_TRUE(cam.navigate(true, true, -10, -5));  // left with right still pans
    EXPECT_EQ(cam.centre, Vector3(0, 0, 2000));
    EXPECT_EQ(cam.scale, 2.0f);
    EXPECT_FALSE(cam.navigate(false, false, 50, 50));

    struct Zoom {
        float from;
        int dy;
        float to;
    };
    // Each pixel changes the scale by 0.02, whatever the scale is: 1.0 + 10 * 0.02 = 1.2. The
    // first and third cases would reach 20.19 and -0.15, so they stop at the limits 20 and 0.01.
    const Zoom zooms[] = {{19.99f, 10, 20.0f}, {1.0f, 10, 1.2f}, {0.05f, -10, 0.01f}, {1.0f, -5, 0.9f}};
    for (const Zoom& z : zooms) {
        cam.scale = z.from;
        EXPECT_TRUE(cam.navigate(false, true, 0, z.dy));
        EXPECT_NEAR(cam.scale, z.to, 1e-5f) << "from " << z.from << " by " << z.dy;
    }
}

// The wheel zooms in the steps of a right-button drag and keeps the point under the cursor.
TEST(OrthoCamera, ZoomAroundKeepsThePointUnderTheCursor) {
    constexpr int w = 640, h = 480;
    struct Case {
        char view;
        int x, y;
        float from, pixels, to;
    };
    // In the first case the cursor is 220 px left of the middle, over x = 100 - 220 = -120. At
    // scale 0.9 that offset is only 198 units, so the centre must move to x = 78. The second case
    // has the cursor in the middle, where the centre need not move.
    const Case cases[] = {
        {kViewXY, 100, 50, 1.0f, -5.0f, 0.9f},   {kViewXY, 320, 240, 2.0f, 10.0f, 2.2f},
        {kViewXZ, 600, 400, 0.5f, -5.0f, 0.4f},  {kViewYZ, 0, 479, 3.0f, 5.0f, 3.1f},
        {kViewXY, 10, 10, 19.95f, 5.0f, 20.0f},  {kViewYZ, 500, 20, 0.05f, -5.0f, 0.01f},
    };
    for (const Case& c : cases) {
        OrthoCamera cam(c.view);
        cam.centre = {100, -300, 50};
        cam.scale = c.from;
        const Vector3 before = cam.screenToWorld(c.x, c.y, w, h, 0.0f, 0.0f);
        EXPECT_TRUE(cam.zoomAround(c.x, c.y, w, h, c.pixels));
        EXPECT_NEAR(cam.scale, c.to, 1e-5f) << c.view << " from " << c.from;
        const Vector3 after = cam.screenToWorld(c.x, c.y, w, h, 0.0f, 0.0f);
        // The allowance is 0.1 * from, a tenth of a pixel at the starting scale. Only the two axes
        // in the picture are compared here; the depth must stay exactly equal.
        for (int axis : {cam.rightAxis(), cam.upAxis()})
            EXPECT_NEAR(after[axis], before[axis], 1e-3f * c.from * 100) << c.view << " axis " << axis;
        EXPECT_EQ(cam.centre[cam.depthAxis()], Vector3(100, -300, 50)[cam.depthAxis()]);
    }
    OrthoCamera atLimit(kViewXY);
    atLimit.scale = OrthoCamera::kMaxScale;
    EXPECT_FALSE(atLimit.zoomAround(5, 5, w, h, 5.0f));  // nothing left to zoom out
    // A zoom that changes nothing must not shift the centre either.
    EXPECT_EQ(atLimit.centre, Vector3(0, 0, 2000));
}

TEST(PerspectiveCamera, StartsAtItsInitialPlaceWithAnOrthonormalBasis) {
    PerspectiveCamera cam;
    EXPECT_EQ(cam.position, Vector3(-256, -256, 256));
    // The last pitch looks straight down, where the view direction has no horizontal part left, so
    // right has to follow from the yaw alone.
    for (float pitch : {-0.5f, 0.0f, 1.2f, -1.5707964f}) {
        cam.pitch = pitch;
        Vector3 d, u, r;
        cam.basis(d, u, r);
        EXPECT_NEAR(length(d), 1.0f, 1e-5f);
        EXPECT_NEAR(length(u), 1.0f, 1e-5f);
        EXPECT_NEAR(length(r), 1.0f, 1e-5f);
        EXPECT_NEAR(dot(d, u), 0.0f, 1e-5f);
        EXPECT_NEAR(dot(d, r), 0.0f, 1e-5f);
        EXPECT_NEAR(r.z, 0.0f, 1e-5f);  // right stays level
    }
    cam.pitch = 0.0f;
    cam.yaw = 0.0f;
    Vector3 d, u, r;
    cam.basis(d, u, r);
    EXPECT_NEAR(d.x, 1.0f, 1e-6f);
    EXPECT_NEAR(u.z, 1.0f, 1e-6f);
    EXPECT_NEAR(r.y, -1.0f, 1e-6f);  // looking along +x with z up, +y lies to the left
}

TEST(PerspectiveCamera, LookingAroundWrapsYawOnceAndClampsPitch) {
    PerspectiveCamera cam;
    EXPECT_TRUE(cam.navigate(true, false, 2600, 0));
    // A pixel turns by 0.0025 radians, so 2600 px take 6.5 off the starting yaw. The result, about
    // -5.71, is brought back into range by adding one full turn.
    EXPECT_NEAR(cam.yaw, 0.7853982f - 6.5f + 6.2831855f, 1e-5f);
    cam.yaw = 6.2f;
    cam.navigate(true, false, -100, 0);  // +0.25
    EXPECT_NEAR(cam.yaw, 6.45f - 6.2831855f, 1e-5f);

    // Dragging up raises the pitch. This movement amounts to 250 radians, so the exact comparison
    // shows that pitch stops at the limit instead of wrapping as yaw does.
    cam.navigate(true, false, 0, -100000);
    EXPECT_EQ(cam.pitch, PerspectiveCamera::kQuarterTurn);
    cam.navigate(true, false, 0, 100000);
    EXPECT_EQ(cam.pitch, -PerspectiveCamera::kQuarterTurn);
}

TEST(PerspectiveCamera, MovingFollowsTheBasis) {
    PerspectiveCamera cam;
    cam.yaw = 0.0f;
    cam.pitch = 0.0f;
    cam.position = {0, 0, 0};
    EXPECT_TRUE(cam.navigate(true, true, 0, -10));  // both buttons, dragging up moves forward
    EXPECT_NEAR(cam.position.x, 10.0f, 1e-5f);
    // Continues from x = 10. With yaw 0 right is -y, so 3 px to the right give y = -3, and
    // dragging up 4 px gives z = 4.
    EXPECT_TRUE(cam.navigate(false, true, 3, -4));  // right alone: sideways and up
    EXPECT_NEAR(cam.position.x, 10.0f, 1e-5f);
    EXPECT_NEAR(cam.position.y, -3.0f, 1e-5f);
    EXPECT_NEAR(cam.position.z, 4.0f, 1e-5f);
    EXPECT_FALSE(cam.navigate(false, false, 3, 4));
}

TEST(SnapToGrid, RoundsEveryCoordinateToTheNearestStep) {
    // Halves go up: 12 / 8 + 0.5 = 2 gives 16. For -4.1 the sum is -0.0125, and floor, unlike
    // truncation, takes it to -1 and so to -8.
    EXPECT_EQ(snapToGrid({3.9f, -4.1f, 12.0f}, 8.0f), Vector3(0, -8, 16));
    EXPECT_EQ(snapToGrid({0.3f, 0.2f, -0.2f}, 0.5f), Vector3(0.5f, 0, 0));
    EXPECT_EQ(snapToGrid({1.3f, 2.7f, 3.5f}, 0.0f), Vector3(1.3f, 2.7f, 3.5f));  // no grid, no snap
}

}  // namespace

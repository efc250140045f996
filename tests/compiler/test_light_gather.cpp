// Colour conversion, light radius and the gathering of point, spot and area lights.
#include <gtest/gtest.h>

#include <cmath>

#include "compiler/Colour.h"
#include "compiler/LightGather.h"
#include "tests/compiler/test_lighting_fixture.h"

using namespace lighttest;

namespace {

// Checks the three components one by one, so a failure names the axis that is off. A tolerance of
// 0 demands exact equality, and a NaN component fails at any tolerance.
void expectNear(const Vector3& a, const Vector3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(LightColour, BlackAndWhiteHaveNeutralChromaAndBothConversionsClamp) {
    expectNear(rgb_to_ycbcr({0, 0, 0}), {16, 128, 128}, 1e-4f);
    // White lands at 235.045 and not at a round 235: the rise over black is 219.045, which is
    // 0.859 for each of the 255 levels.
    expectNear(rgb_to_ycbcr({255, 255, 255}), {235.045f, 128.0f, 128.0f}, 0.01f);
    expectNear(ycbcr_to_rgb({16, 128, 128}), {0, 0, 0}, 1e-4f);
    // Out-of-gamut inputs: every channel is limited to 0..255.
    const Vector3 high = ycbcr_to_rgb({255, 255, 255});  // red and blue rise far above 255
    EXPECT_EQ(high.x, 255.0f);
    EXPECT_EQ(high.z, 255.0f);
    const Vector3 low = ycbcr_to_rgb({0, 0, 0});  // red and blue fall far below 0
    EXPECT_EQ(low.x, 0.0f);
    EXPECT_EQ(low.z, 0.0f);
    // Green at 5000 outweighs the two channels at -1000, so the first component overshoots while
    // the other two fall below 0. The zero tolerance asks for exactly 255 and 0.
    expectNear(rgb_to_ycbcr({-1000, 5000, -1000}), {255, 0, 0}, 0.0f);
}

TEST(LightColour, RoundTripKeepsColoursWithinRounding) {
    const Vector3 colours[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {200, 150, 100}, {12, 34, 56}, {128, 128, 128}};
    for (const Vector3& c : colours) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
        expectNear(ycbcr_to_rgb(rgb_to_ycbcr(c)), c, 2.5f);
    }
}

TEST(LightRadius, AttenuatedLightFallsToTheThresholdAtTheRadius) {
    using namespace lighting;
    for (float intensity : {50.0f, 300.0f, 5000.0f}) {
        const float y = 200.0f, r = light_radius(y, intensity);
        ASSERT_GT(r, 0.0f);
        // Puts the radius back into the attenuation formula: the scaled brightness over the three
        // attenuation terms has to come out as 1 there, so the test needs no second solution of
        // the quadratic.
        const double atRadius = y * intensity * kLightScale * kRadiusThreshold /
                                (kQuadraticAttenuation * r * r + kLinearAttenuation * r + kConstantAttenuation);
        EXPECT_NEAR(atRadius, 1.0, 1e-3) << intensity;
    }
    // Too weak to reach the threshold anywhere: the root is imaginary or negative.
    EXPECT_EQ(light_radius(200.0f, 0.0f), 0.0f);
    EXPECT_EQ(light_radius(200.0f, -10.0f), 0.0f);
}

// One row of the table: the keys go onto an entity of class cls, and the fields after them
// describe the light expected from it.
struct EntityLightCase {
    const char* name;
    const char* cls;
    std::vector<std::pair<const char*, const char*>> keys;
    float intensity;
    bool lights;            // radius above zero
    float angle;            // spot only
    Vector3 direction;      // spot only
    const char* warning;    // console text, or nullptr
};

// A light comes out of every row, even when _light is missing or has no four readable numbers; it
// then has intensity 0 and radius 0. Spot keys are corrected instead of refused: angle 0 becomes
// 30, 120 becomes 90, a zero direction becomes straight down, and (0, 3, 4) of length 5 becomes
// (0, 0.6, 0.8).
TEST(GatherLights, EntityKeysAreReadAndCorrected) {
    const EntityLightCase cases[] = {
        {"no _light", "isik_lamba", {}, 0.0f, false, 0, {}, nullptr},
        {"three values", "isik_lamba", {{"_light", "255 255 255"}}, 0.0f, false, 0, {}, nullptr},
        {"negative", "isik_lamba", {{"_light", "-50 0 0 -100"}}, -100.0f, false, 0, {}, nullptr},
        {"not numbers", "isik_lamba", {{"_light", "nan inf x 7"}}, 0.0f, false, 0, {}, nullptr},
        {"huge", "isik_lamba", {{"_light", "255 255 255 1e30"}}, 1e30f, true, 0, {}, nullptr},
        {"ordinary", "isik_lamba", {{"_light", "255 200 150 300"}}, 300.0f, true, 0, {}, nullptr},
        {"spot angle 0", "isik_spot", {{"_light", "255 255 255 300"}, {"yon_z", "-1"}}, 300.0f, true, 30.0f,
         {0, 0, -1}, "acisi cok kucuk"},
        {"spot angle 120", "isik_spot", {{"_light", "255 255 255 300"}, {"yon_x", "2"}, {"angle", "120"}}, 300.0f,
         true, 90.0f, {1, 0, 0}, "acisi cok buyuk"},
        {"spot zero direction", "isik_spot", {{"_light", "255 255 255 300"}, {"angle", "45"}}, 300.0f, true, 45.0f,
         {0, 0, -1}, "yonu [0,0,0]"},
        {"spot normalised", "isik_spot", {{"_light", "255 255 255 300"}, {"yon_y", "3"}, {"yon_z", "4"}, {"angle", "20"}},
         300.0f, true, 20.0f, {0, 0.6f, 0.8f}, nullptr},
    };
    for (const EntityLightCase& c : cases) {
        SCOPED_TRACE(c.name);
        Entity e = testmap::entityOf(c.cls);
        e.setKey("origin", "10 20 30");
        for (auto& [k, v] : c.keys) e.setKey(k, v);
        MapDocument doc = mapOf({}, {e});
        LogLines lines;
        ConsoleCapture console;
        std::vector<Light> lights = gather_lights(doc, lines.log);
        ASSERT_EQ(lights.size(), 1u);
        const Light& l = lights[0];
        EXPECT_EQ(l.intensity, c.intensity);
        EXPECT_EQ(l.radius > 0.0f, c.lights);
        // Matters for the 1e30 row, whose radius must stay a finite number for the distance tests
        // that use it.
        EXPECT_TRUE(std::isfinite(l.radius));
        expectNear(l.position, {10, 20, 30}, 0.0f);
        if (std::string(c.cls) == "isik_spot") {
            EXPECT_EQ(l.spot, 1);
            EXPECT_FLOAT_EQ(l.spotAngle, c.angle);
            // The cosine has to come from the corrected angle, not from the key: for the key 120
            // it is that of 90 degrees, close to 0.
            EXPECT_NEAR(l.spotCos, std::cos(c.angle * 3.14159265f / 180.0f), 1e-5f);
            expectNear(l.spotDirection, c.direction, 1e-5f);
        }
        // Corrections are announced on the console and not in the error lines. A row without a
        // warning must leave the console empty.
        if (c.warning) EXPECT_NE(console.text.find(c.warning), std::string::npos) << console.text;
        else EXPECT_EQ(console.text, "");
    }
}

// A light-emitting top face of width x depth units at height 64.
std::vector<Light> areaLights(float width, float depth, const std::string& surface, LogLines& lines) {
    Brush b = testmap::box({0, 0, 0}, {width, depth, 64});
    // Only the upward face gets the surface text, so the other five faces of the box emit nothing.
    faceFacing(b, {0, 0, 1}).texture.surface = surface;
    MapDocument doc = mapOf({b});
    number_faces(doc);
    return gather_lights(doc, lines.log);
}

// The counts are the whole 16s that fit along each axis, multiplied: 48 x 24 gives 3 * 1 and 64 x
// 64 gives 4 * 4. One axis without a sample, as in 8 x 64, leaves the face with none.
TEST(GatherLights, AreaLightSamplesEvery16UnitsInsideTheFace) {
    struct Case {
        float width, depth;
        size_t lights;
    } cases[] = {
        {8, 64, 0},    // narrower than 16 along one axis: no samples
        {15.9f, 15.9f, 0},
        {24, 24, 1},   // one sample per axis: the centre
        {48, 24, 3},   // three along the first axis, one along the other
        {64, 64, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.depth);
        LogLines lines;
        std::vector<Light> lights = areaLights(c.width, c.depth, "lite 255 255 255 100", lines);
        ASSERT_EQ(lights.size(), c.lights);
        for (const Light& l : lights) {
            EXPECT_FLOAT_EQ(l.position.z, 64.0f);
            EXPECT_GE(l.position.x, -0.001f);
            EXPECT_LE(l.position.x, c.width + 0.001f);
            // Each sample carries the full fourth number; it is not shared out, so 16 samples of
            // 100 add up to more light than one.
            EXPECT_EQ(l.intensity, 100.0f);
        }
        // A face too narrow for a sample gives no light, but that is no error.
        EXPECT_TRUE(lines.errors.empty());
    }
    LogLines lines;
    // The keyword is matched in capitals too. The single sample of a 24-unit axis sits at 12, the
    // middle, and not at a corner or at 16.
    std::vector<Light> centre = areaLights(24, 24, "LITE 255 0 0 50", lines);
    ASSERT_EQ(centre.size(), 1u);
    expectNear(centre[0].position, {12, 12, 64}, 1e-4f);
}

// Covers no numbers, an unreadable one and too few. Unlike an entity with a bad _light key, such a
// face yields no light at all, and it is reported once per face, not once per sample.
TEST(GatherLights, UnreadableLightFaceIsReportedAndSkipped) {
    for (const char* surface : {"lite", "lite 255 255 x 100", "lite 1 2 3"}) {
        SCOPED_TRACE(surface);
        LogLines lines;
        EXPECT_TRUE(areaLights(64, 64, surface, lines).empty());
        ASSERT_EQ(lines.errors.size(), 1u);
        EXPECT_EQ(lines.errors[0], "RAD Patch okunamadi\n ");
    }
    LogLines lines;
    // The first word only has to begin with the keyword, in any case, so Lite_panel emits its 4 *
    // 4 samples while lamp is an ordinary surface.
    EXPECT_EQ(areaLights(64, 64, "Lite_panel 255 255 255 100", lines).size(), 16u);
    EXPECT_TRUE(areaLights(64, 64, "lamp 255 255 255 100", lines).empty());
}

}  // namespace

// Brush building against the earlier version on random plane sets: the same faces, points and
// bounds, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "EarlierGeometry.h"
#include "Fixtures.h"
#include "core/BrushGeometry.h"

namespace {

Vector3 rounded(const Vector3& v) { return {std::round(v.x), std::round(v.y), std::round(v.z)}; }

// A plane as map files hold it: three whole-number points near the plane through at with the
// given normal, ordered to face away from inside.
PlaneDef filePlane(const Vector3& at, const Vector3& normal, const Vector3& inside, const char* texture) {
    // Takes the z axis as helper unless the normal is nearly along it, where the cross product
    // would shrink towards zero.
    const Vector3 a = std::fabs(normal.z) < 0.9f ? Vector3{0, 0, 1} : Vector3{1, 0, 0};
    const Vector3 u = normalized(cross(normal, a)), v = cross(normal, u);
    PlaneDef p;
    p.p[0] = rounded(at);
    // A distance of 64 units keeps rounding, at most half a unit per coordinate, from turning the
    // plane far from the requested normal.
    p.p[1] = rounded(at + v * 64);
    p.p[2] = rounded(at + u * 64);
    p.normal = planeNormalFromPoints(p.p[0], p.p[1], p.p[2]);
    // Judged on the rounded points, since they define the final plane. Swapping two of them
    // negates the cross product and so turns the plane to face away from inside.
    if (dot(p.normal, inside - p.p[0]) > 0) {
        std::swap(p.p[1], p.p[2]);
        p.normal = planeNormalFromPoints(p.p[0], p.p[1], p.p[2]);
    }
    p.texture.textureName = texture;
    return p;
}

// Chooses the shape randomPlanes makes: a box with cut corners, a many-sided prism, planes in
// random directions, those same random planes moved far from the origin, or a cut box with planes
// that add nothing to its shape.
enum class Kind { BevelledBox, Round, Random, FarAway, Redundant };

std::vector<PlaneDef> randomPlanes(Kind kind, std::mt19937& rng) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::normal_distribution<float> gauss;
    // At 200000 neighbouring floats are 1/64 apart, so whole-number plane points are still exact
    // while computed corners lose most of their fraction.
    const float far = kind == Kind::FarAway ? 2.0e5f : 0.0f;
    const Vector3 centre = rounded(Vector3{unit(rng) - 0.5f, unit(rng) - 0.5f, unit(rng) - 0.5f} * 4096 +
                                   Vector3{far, -far, far / 4});
    std::vector<PlaneDef> planes;
    if (kind == Kind::BevelledBox || kind == Kind::Redundant) {
        // Whole half sizes from 8 to 128 around a whole centre keep the box planes on whole
        // numbers.
        const Vector3 half = rounded(Vector3{8 + unit(rng) * 120, 8 + unit(rng) * 120, 8 + unit(rng) * 120});
        planes = boxPlanes(centre - half, centre + half, "kutu");
        // Makes 0 to 8 cuts. The three bits of k choose a different corner each time: k = 5 is +x,
        // -y, +z.
        for (int k = 0, cuts = static_cast<int>(rng() % 9); k < cuts; ++k) {
            const Vector3 corner{k & 1 ? half.x : -half.x, k & 2 ? half.y : -half.y, k & 4 ? half.z : -half.z};
            const float in = 0.2f + unit(rng) * 0.7f;  // cuts may meet, or pass a corner exactly
            // The plane stands across the diagonal to the corner, so a smaller factor cuts deeper;
            // the centre always stays behind it.
            planes.push_back(filePlane(centre + corner * in, normalized(corner), centre, "kesik"));
        }
        if (kind == Kind::Redundant) {
            planes.push_back(planes[rng() % planes.size()]);  // the same plane twice
            // Lies at three half heights above the centre, beyond the top, so it touches no corner
            // and must give no face.
            planes.push_back(filePlane(centre + Vector3{0, 0, half.z * 3}, {0, 0, 1}, centre, "disari"));
            planes.push_back(filePlane(centre + Vector3{half.x, 0, 0}, normalized({1, 0.0005f, 0}), centre, "yakin"));
        }
    } else if (kind == Kind::Round) {
        const int sides = 20 + static_cast<int>(rng() % 14);
        const float r = 16 + unit(rng) * 200;
        for (int i = 0; i < sides; ++i) {
            // With 20 sides the normals stand at 9, 27, 45 degrees and so on.
            const float a = 6.2831853f * (static_cast<float>(i) + 0.5f) / static_cast<float>(sides);
            const Vector3 n{std::cos(a), std::sin(a), 0};
            planes.push_back(filePlane(centre + n * r, n, centre, "sutun"));
        }
        planes.push_back(filePlane(centre + Vector3{0, 0, r}, {0, 0, 1}, centre, "ust"));
        planes.push_back(filePlane(centre - Vector3{0, 0, r}, {0, 0, -1}, centre, "alt"));
    } else {
        // Between 4 and 27 planes, each 32 to 128 units from the centre before rounding. Random
        // directions need not enclose a volume, so some of these sets stay open.
        for (int i = 0, n = 4 + static_cast<int>(rng() % 24); i < n; ++i) {
            const Vector3 normal = normalized({gauss(rng), gauss(rng), gauss(rng)});
            planes.push_back(filePlane(centre + normal * (32 + unit(rng) * 96), normal, centre, "rastgele"));
        }
    }
    // Plane order decides the order of the faces and which of several nearly equal corners is
    // found first, so both builders are tried on mixed orders.
    std::shuffle(planes.begin(), planes.end(), rng);
    return planes;
}

// Float comparison takes 0.0f and -0.0f as equal, while memcmp tells them apart. The byte checks
// read b with a's counts, so they depend on the == test having come first.
bool sameBits(const Brush& a, const Brush& b) {
    if (!(a == b)) return false;
    for (size_t f = 0; f < a.faces.size(); ++f) {
        const auto& p = a.faces[f].points;
        if (std::memcmp(p.data(), b.faces[f].points.data(), p.size() * sizeof(Vector3)) != 0) return false;
        if (std::memcmp(&a.faces[f].normal, &b.faces[f].normal, sizeof(Vector3)) != 0) return false;
    }
    return true;
}

TEST(BrushBuild, SameBrushesAsTheEarlierBuildOnRandomPlanes) {
    const struct {
        Kind kind;
        const char* name;
        int trials;
    } cases[] = {
        {Kind::BevelledBox, "bevelled box", 3000}, {Kind::Round, "round", 300},
        {Kind::Random, "random", 2000},            {Kind::FarAway, "far away", 2000},
        {Kind::Redundant, "redundant", 2000},
    };
    // The fixed seed repeats the same planes in every run. One generator serves all cases in turn,
    // so changing one trial count also changes the planes of the cases after it.
    std::mt19937 rng(16);
    for (const auto& c : cases) {
        int mismatches = 0, built = 0;
        // Gives up on a case after three mismatches, so a broken builder does not flood the log.
        for (int t = 0; t < c.trials && mismatches < 3; ++t) {
            const std::vector<PlaneDef> planes = randomPlanes(c.kind, rng);
            Brush expected, actual;
            earlier::buildBrush(expected, planes);
            buildBrush(actual, planes);
            if (!sameBits(actual, expected)) {
                ++mismatches;
                ADD_FAILURE() << c.name << " trial " << t << ": " << planes.size() << " planes";
            }
            // Adds 1 for a brush of at least four faces, the fewest that can close a solid.
            built += expected.faces.size() >= 4;
        }
        // The cases must make real brushes, not only empty ones that agree trivially.
        EXPECT_GT(built, c.trials / 2) << c.name;
    }
}

}  // namespace

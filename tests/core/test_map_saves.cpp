// Saving an unedited map: the planes stay where the file put them and later saves repeat the bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>

#include "core/MapDocument.h"

namespace {

// Builds map text, passes it through MapDocument and compares what comes out in two ways: plane by
// plane between the source text and the first save, and byte for byte between the first save and
// later ones. farTerrain makes the difficult input, facePlanes reads the points back out of either
// text, and planeDifference judges a pair of faces. Pairs are matched by index, so a save has to
// list its faces in the order of the source. resave uses a new document per call, so only the text
// carries over from one save to the next.
struct FilePlane {
    double p[3][3];
};

// The three points of every face line, in file order.
std::vector<FilePlane> facePlanes(const std::string& text) {
    std::vector<FilePlane> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        FilePlane f;
        // sscanf returns how many numbers it converted, so only a line with all three points gives
        // 9; braces, key lines and comments stop earlier and are skipped. The blank at the start
        // of the format also accepts indented lines.
        if (std::sscanf(line.c_str(), " ( %lf %lf %lf ) ( %lf %lf %lf ) ( %lf %lf %lf )", &f.p[0][0], &f.p[0][1],
                        &f.p[0][2], &f.p[1][0], &f.p[1][1], &f.p[1][2], &f.p[2][0], &f.p[2][1], &f.p[2][2]) == 9)
            out.push_back(f);
    }
    return out;
}

// Unit normal (p2 - p0) x (p1 - p0) and distance.
void planeOf(const FilePlane& f, double n[3], double& d) {
    double a[3], b[3];
    for (int i = 0; i < 3; ++i) {
        a[i] = f.p[2][i] - f.p[0][i];
        b[i] = f.p[1][i] - f.p[0][i];
    }
    // For points (0.3 0.1 64.7), (0.3 64.9 64.7), (64.2 0.1 64.7), a is (63.9, 0, 0) and b is (0,
    // 64.8, 0), so the normal comes out as (0, 0, 1) and d as 64.7.
    n[0] = a[1] * b[2] - a[2] * b[1];
    n[1] = a[2] * b[0] - a[0] * b[2];
    n[2] = a[0] * b[1] - a[1] * b[0];
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // The points must not lie on one line: len would be 0 and the division would leave no usable
    // normal.
    for (int i = 0; i < 3; ++i) n[i] /= len;
    d = n[0] * f.p[0][0] + n[1] * f.p[0][1] + n[2] * f.p[0][2];
}

// Largest distance of either plane's points from the other plane, and the turn of the normals.
void planeDifference(const FilePlane& a, const FilePlane& b, double& distance, double& turn) {
    double na[3], nb[3], da, db;
    planeOf(a, na, da);
    planeOf(b, nb, db);
    distance = 0;
    // Measured both ways, because points spread wide on one plane show a tilt that points close
    // together on the other would hide.
    for (int k = 0; k < 3; ++k) {
        distance = std::max(distance, std::fabs(na[0] * b.p[k][0] + na[1] * b.p[k][1] + na[2] * b.p[k][2] - da));
        distance = std::max(distance, std::fabs(nb[0] * a.p[k][0] + nb[1] * a.p[k][1] + nb[2] * a.p[k][2] - db));
    }
    // One minus the cosine of the angle between the normals: 0 for the same direction, 2 for a
    // flipped face. For small angles it is about half the angle squared, so 1e-7 allows roughly
    // 0.00045 radians.
    turn = 1.0 - (na[0] * nb[0] + na[1] * nb[1] + na[2] * nb[2]);
}

// Tetrahedra around (4096, 4096, 4096) whose face planes are given by points hundreds of units
// apart with fractional coordinates, as terrain generators write them.
std::string farTerrain(int count) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> jitter(-40.0, 40.0);
    std::string text = "{\n\"classname\" \"worldspawn\"\n";
    char line[512];
    for (int t = 0; t < count; ++t) {
        // Eight to a row, with the height cycling through five steps: t = 13 gives (4576, 4000,
        // 4120) before the jitter.
        const double base[3] = {4096.0 + 96.0 * (t % 8), 4096.0 - 96.0 * (t / 8), 4096.0 + 8.0 * (t % 5)};
        // Every other one is a needle: a base a few units wide under a tall apex.
        const double w = t % 2 ? 3.0 : 128.0;
        double v[4][3] = {{0, 0, 0}, {w, 0, 0}, {0, w, 0}, {0, 0, 128}};
        for (auto& c : v)
            for (int i = 0; i < 3; ++i) c[i] += base[i] + jitter(rng) * w / 128.0;
        double centre[3] = {0, 0, 0};
        for (const auto& c : v)
            for (int i = 0; i < 3; ++i) centre[i] += c[i] / 4;
        const int faces[4][3] = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
        text += "{\n";
        for (const auto& f : faces) {
            double mid[3], p[3][3];
            for (int i = 0; i < 3; ++i) mid[i] = (v[f[0]][i] + v[f[1]][i] + v[f[2]][i]) / 3;
            // Each corner is pushed away from the middle of its face, 6 or 60 times as far, which
            // stays in the face's plane until the rounding to 64ths. 1/64 is 0.015625, so the six
            // decimals of %f print these values exactly.
            for (int k = 0; k < 3; ++k)
                for (int i = 0; i < 3; ++i) p[k][i] = std::round((mid[i] + (v[f[k]][i] - mid[i]) * (t % 2 ? 60.0 : 6.0)) * 64) / 64;
            FilePlane fp;
            for (int k = 0; k < 3; ++k)
                for (int i = 0; i < 3; ++i) fp.p[k][i] = p[k][i];
            double n[3], d;
            planeOf(fp, n, d);
            // The centre lies inside the solid and so must be behind every face; swapping the
            // second and third points reverses the cross product.
            if (n[0] * centre[0] + n[1] * centre[1] + n[2] * centre[2] > d)  // make it face outwards
                for (int i = 0; i < 3; ++i) std::swap(p[1][i], p[2][i]);
            std::snprintf(line, sizeof line,
                          "( %f %f %f ) ( %f %f %f ) ( %f %f %f ) arazi/cim [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1 0 \"\"\n",
                          p[0][0], p[0][1], p[0][2], p[1][0], p[1][1], p[1][2], p[2][0], p[2][1], p[2][2]);
            text += line;
        }
        text += "}\n";
    }
    return text + "}\n";
}

std::string resave(const std::string& text) {
    MapDocument doc;
    // EXPECT rather than ASSERT, since the fatal form only compiles in functions that return void.
    EXPECT_TRUE(doc.loadFromText(text));
    return doc.saveToText();
}

TEST(MapSaves, FarFromOriginKeepsEveryFaceAndPlane) {
    const std::string original = farTerrain(48);
    MapDocument doc;
    ASSERT_TRUE(doc.loadFromText(original));
    EXPECT_EQ(doc.statistics().faces, 48u * 4u) << "every tetrahedron keeps its four faces";

    const std::string first = doc.saveToText();
    const auto before = facePlanes(original), after = facePlanes(first);
    // Fatal, because the loop indexes both lists by the size of the first.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        double distance = 0, turn = 0;
        planeDifference(before[i], after[i], distance, turn);
        EXPECT_LE(distance, 0.01) << "face " << i;
        EXPECT_LE(turn, 1e-7) << "face " << i;
    }
}

TEST(MapSaves, LaterSavesRepeatTheFirstByteForByte) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"far terrain", farTerrain(24)},
        {"box with fractional planes and a rotated texture",
         "{\n\"classname\" \"worldspawn\"\n{\n"
         "( 0.3 0.1 64.7 ) ( 0.3 64.9 64.7 ) ( 64.2 0.1 64.7 ) a [ 1 0 0 3.5 ] [ 0 -1 0 -2.25 ] 33.3 0.5 2 8 \"lite 1\"\n"
         "( 0.3 0.1 0.2 ) ( 64.2 0.1 0.2 ) ( 0.3 64.9 0.2 ) b [ 0.6 0.8 0 0 ] [ 0 0 -1 0 ] 271 1 1 0 \"\"\n"
         "( 0.3 0.1 0.2 ) ( 0.3 0.1 64.7 ) ( 64.2 0.1 0.2 ) c [ 1 0 0 0 ] [ 0 0 -1 0 ] -45 -1 1 0 \"\"\n"
         "( 0.3 64.9 0.2 ) ( 64.2 64.9 0.2 ) ( 0.3 64.9 64.7 ) d [ 1 0 0 0 ] [ 0 0 -1 0 ] 180 1 -1 0 \"\"\n"
         "( 0.3 0.1 0.2 ) ( 0.3 64.9 0.2 ) ( 0.3 0.1 64.7 ) e [ 0 1 0 0 ] [ 0 0 -1 0 ] 90 1 1 0 \"\"\n"
         "( 64.2 0.1 0.2 ) ( 64.2 0.1 64.7 ) ( 64.2 64.9 0.2 ) f [ 0 1 0 0 ] [ 0 0 -1 0 ] 0 1 1 0 \"\"\n"
         "}\n}\n"},
    };
    for (const auto& c : cases) {
        const std::string first = resave(c.text);
        std::string again = first;
        // The first save is already made, so cycle 0 produces save 2, hence cycle + 2 in the
        // message. Each save is held against the first one, not just against its predecessor.
        for (int cycle = 0; cycle < 30; ++cycle) {
            again = resave(again);
            ASSERT_EQ(again, first) << c.name << ": save " << cycle + 2 << " differs";
        }
    }
}

}  // namespace

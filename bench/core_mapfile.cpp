// Reading and writing a generated map of 10,000 six-sided world brushes, and reading a generated
// map of the size and make of a real level.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/MapDocument.h"

namespace {

// Both forms carry the same planes and a plain texture frame.
enum class Form { Bracketed, Standard };

// Lays the boxes out in rows of 100, 80 units apart and 64 wide, so a gap of 16 keeps them from
// touching. Heights cycle through seven values from 8 to 104. Brush 205, for example, starts at x
// 400, y 160 and is 40 high, since 205 % 7 is 2.
std::string generatedMap(int brushes, Form form = Form::Bracketed) {
    std::string text = "{\n\"classname\" \"worldspawn\"\n";
    char line[512];
    for (int i = 0; i < brushes; ++i) {
        float x0 = static_cast<float>((i % 100) * 80), y0 = static_cast<float>((i / 100) * 80), z0 = 0;
        float x1 = x0 + 64, y1 = y0 + 64, z1 = 8.0f + static_cast<float>(i % 7) * 16;
        text += "{\n";
        // Each row holds three points of one plane: top, bottom, low y, high y, low x, high x.
        // Their order matters: (third - first) x (second - first) points out of the box in all six
        // rows, and swapping two points would turn that plane inside out.
        const float p[6][9] = {
            {x0, y0, z1, x0, y1, z1, x1, y0, z1}, {x0, y0, z0, x1, y0, z0, x0, y1, z0},
            {x0, y0, z0, x0, y0, z1, x1, y0, z0}, {x0, y1, z0, x1, y1, z0, x0, y1, z1},
            {x0, y0, z0, x0, y1, z0, x0, y0, z1}, {x1, y0, z0, x1, y0, z1, x1, y1, z0},
        };
        for (const auto& q : p) {
            if (form == Form::Bracketed)
                std::snprintf(line, sizeof line,
                              "( %f %f %f ) ( %f %f %f ) ( %f %f %f ) duvar/tas [ 1.000000 0.000000 0.000000 0.000000 ] "
                              "[ 0.000000 -1.000000 0.000000 0.000000 ] 0.000000 1.000000 1.000000 0 \"\"\n",
                              q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7], q[8]);
            else
                std::snprintf(line, sizeof line,
                              "( %f %f %f ) ( %f %f %f ) ( %f %f %f ) duvar/tas 0.000000 0.000000 0.000000 1.000000 "
                              "1.000000\n",
                              q[0], q[1], q[2], q[3], q[4], q[5], q[6], q[7], q[8]);
            text += line;
        }
        text += "}\n";
    }
    text += "}\n";
    return text;
}

// Built on the first call and then shared by the reading and writing benchmarks. Callers fetch it
// before their timed loops, so generating the text is not measured.
const std::string& mapText() {
    static const std::string text = generatedMap(10000);
    return text;
}

// Argument: the threads that build the brushes (0: one per core).
void BM_ReadAndBuild10kBrushes(benchmark::State& state) {
    const std::string& text = mapText();
    const unsigned threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        // A fresh document per pass, so the time covers freeing the last one as well as reading.
        MapDocument doc;
        doc.loadFromText(text, nullptr, threads);
        benchmark::DoNotOptimize(doc.entities.data());
    }
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    // Heap held by the loaded document, against the bytes of its polygon points.
    size_t before = mallinfo2().uordblks;
    // The documents of the timed loop are gone by now, so one more is loaded and kept alive while
    // the heap is read again. The difference between the two readings is what this document holds.
    MapDocument doc;
    doc.loadFromText(text, nullptr, threads);
    size_t held = mallinfo2().uordblks - before;
    // Counts the points alone, 4 on each side of a box and so 24 per brush. A ratio of 1 would
    // mean that the heap holds nothing but points; whatever is above 1 goes to faces, strings,
    // spare capacity and allocator overhead.
    size_t pointBytes = 0;
    for (const Entity& e : doc.entities)
        for (const Brush& b : e.brushes)
            for (const Face& f : b.faces) pointBytes += f.points.size() * sizeof(Vector3);
    state.counters["heap_MB"] = static_cast<double>(held) / 1e6;
    state.counters["heap_per_point_byte"] = static_cast<double>(held) / static_cast<double>(pointBytes);
}
// Wall time is the measure, because CPU time of the calling thread would leave out the work of the
// other threads.
BENCHMARK(BM_ReadAndBuild10kBrushes)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// The standard face-line form of the same map: its texture frame is converted while reading.
void BM_ReadAndBuild10kBrushesStandardForm(benchmark::State& state) {
    // Read on one thread, so the result compares with argument 1 of the bracketed form.
    static const std::string text = generatedMap(10000, Form::Standard);
    for (auto _ : state) {
        MapDocument doc;
        doc.loadFromText(text, nullptr, 1);
        benchmark::DoNotOptimize(doc.entities.data());
    }
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_ReadAndBuild10kBrushesStandardForm)->Unit(benchmark::kMillisecond);

// A level as real maps come: 3,441 brushes in about 3.1 MB, most of them boxes with some corners
// bevelled off (6 to 12 faces, slanted planes), 14 round pillars of 26 to 31 faces, in a world and
// a few dozen brush entities, with lights and other point entities carrying several keys.
struct Point {
    double x, y, z;
};

// Appends one face line for the plane through a, b and c, which must not lie on one line. The
// inside point has to be off the plane, since only its side decides the order of the points. Each
// call draws three random numbers for the texture frame: two shifts from 0 to 63 and a turn of 0,
// 90, 180 or 270 degrees.
void appendFace(std::string& text, Point a, Point b, Point c, Point inside, const char* texture, std::mt19937& rng) {
    // The points are put in the order that makes the plane face away from the brush's inside.
    const Point u{c.x - a.x, c.y - a.y, c.z - a.z}, v{b.x - a.x, b.y - a.y, b.z - a.z};
    const Point n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    // Only the sign counts, so the normal is not scaled to length 1. For the low x side of a
    // 64-unit cube at the origin, n is (4096, 0, 0) and the middle lies at x 32: the product is
    // positive, the normal points inwards, and swapping b and c turns it round.
    if (n.x * (inside.x - a.x) + n.y * (inside.y - a.y) + n.z * (inside.z - a.z) > 0) std::swap(b, c);
    char line[512];
    std::snprintf(line, sizeof line, "( %g %g %g ) ( %g %g %g ) ( %g %g %g ) %s %f %d %f 0.500000 0.500000\n", a.x, a.y, a.z,
                  b.x, b.y, b.z, c.x, c.y, c.z, texture, double(rng() % 64), int(rng() % 64), double(rng() % 4) * 90);
    text += line;
}

// Writes a box from its low and high corners, then cuts off the first few corners as asked. Every
// side of the box must be longer than zero. There are 8 corners to cut, and callers ask for at
// most 6.
void appendBox(std::string& text, Point lo, Point hi, int bevels, std::mt19937& rng) {
    static const char* kTextures[] = {"e3/metal_floor_grate", "e3/stone_wall_dark", "e3/trim_rusted_02",
                                      "e3/concrete_block_b", "e3/ceiling_panel_lit"};
    const char* texture = kTextures[rng() % 5];
    // The middle serves as the inside point for the bevels as well: a cut takes less than half of
    // the shortest side, so it never reaches the middle.
    const Point mid{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
    text += "{\n";
    appendFace(text, {lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, mid, texture, rng);
    appendFace(text, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, lo.y, lo.z}, mid, texture, rng);
    appendFace(text, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, mid, texture, rng);
    appendFace(text, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, mid, texture, rng);
    appendFace(text, {lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, mid, texture, rng);
    appendFace(text, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}, mid, texture, rng);
    // Each bevel cuts one corner off through the three edges that meet there, less than half of
    // the shortest side in, so no two cuts meet.
    const double cut = std::floor(std::min({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z}) * (0.15 + 0.3 * double(rng() % 100) / 100));
    // The three low bits of k pick the corner: bit 0 for x, bit 1 for y, bit 2 for z. With k = 5
    // the corner is high x, low y, high z, and the steps are -cut, +cut, -cut, each running along
    // an edge into the box. A shortest side of 16 gives cuts of 2 to 7, so a bevel's three points
    // stay apart.
    for (int k = 0; k < bevels; ++k) {
        const Point corner{k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z};
        const double sx = k & 1 ? -cut : cut, sy = k & 2 ? -cut : cut, sz = k & 4 ? -cut : cut;
        appendFace(text, {corner.x + sx, corner.y, corner.z}, {corner.x, corner.y + sy, corner.z},
                   {corner.x, corner.y, corner.z + sz}, mid, texture, rng);
    }
    text += "}\n";
}

// Writes an upright prism with the given number of sides plus a base and a top, so 26 sides make
// 28 faces. Fewer than 3 sides would not close a solid.
void appendPillar(std::string& text, Point centre, double radius, double height, int sides, std::mt19937& rng) {
    const Point inside{centre.x, centre.y, centre.z + height / 2};
    text += "{\n";
    for (int i = 0; i < sides; ++i) {
        const double a0 = 2 * M_PI * i / sides, a1 = 2 * M_PI * (i + 1) / sides;
        const Point p0{centre.x + radius * std::cos(a0), centre.y + radius * std::sin(a0), centre.z};
        const Point p1{centre.x + radius * std::cos(a1), centre.y + radius * std::sin(a1), centre.z};
        // Two neighbouring points on the base circle and the first one raised to the top span the
        // upright side.
        appendFace(text, p0, p1, {p0.x, p0.y, p0.z + height}, inside, "e3/pillar_round", rng);
    }
    // The caps need only three points of their plane, so steps of 1 unit from the centre do. Base
    // and top list them in the same order, and appendFace turns one of them by the inside point.
    appendFace(text, {centre.x, centre.y, centre.z}, {centre.x + 1, centre.y, centre.z},
               {centre.x, centre.y + 1, centre.z}, inside, "e3/pillar_base", rng);
    const double top = centre.z + height;
    appendFace(text, {centre.x, centre.y, top}, {centre.x + 1, centre.y, top}, {centre.x, centre.y + 1, top}, inside,
               "e3/pillar_base", rng);
    text += "}\n";
}

// The whole map comes from one generator with a fixed seed, so an added or removed draw changes
// everything written after it.
std::string levelSizedMap() {
    constexpr int kBrushes = 3441, kPillars = 14, kBrushEntities = 40, kLights = 295, kOtherPoints = 120;
    std::mt19937 rng(4);
    // Puts box i into a grid of 60 per row with cells of 96 units, starting at -2880. Box 125
    // falls in column 5 of row 2: x from -2400 plus a shift of up to 15, y at -2688. Along y a box
    // is at most 87 long and stays in its cell; along x shift and width can reach 102, so
    // neighbours may overlap.
    auto box = [&](std::string& text, int i) {
        const Point lo{double(i % 60) * 96 - 2880 + double(rng() % 16), double(i / 60) * 96 - 2880,
                       double(rng() % 8) * 32};
        const Point hi{lo.x + 16 + double(rng() % 72), lo.y + 16 + double(rng() % 72), lo.z + 16 + double(rng() % 160)};
        const unsigned r = rng() % 10;  // most brushes are plain boxes or lightly bevelled
        // Of ten draws, four give a plain box, three give 1 or 2 bevels and three give 3 to 6,
        // which makes 6 to 12 faces.
        appendBox(text, lo, hi, r < 4 ? 0 : r < 7 ? 1 + int(rng() % 2) : 3 + int(rng() % 4), rng);
    };
    std::string text = "{\n\"classname\" \"worldspawn\"\n\"message\" \"The generated halls\"\n\"worldtype\" \"2\"\n"
                       "\"sounds\" \"6\"\n\"wad\" \"textures/e3.wad\"\n";
    // Pillars and the three boxes of each door count towards the total, which leaves 3441 - 14 -
    // 120 = 3307 boxes for the world.
    const int worldBrushes = kBrushes - kPillars - kBrushEntities * 3;
    for (int i = 0; i < worldBrushes; ++i) box(text, i);
    // The pillars stand in a row at y 3200, beyond the last row of boxes, which ends below y 2700.
    // At 400 units apart and at most 96 in radius they do not touch each other.
    for (int i = 0; i < kPillars; ++i)
        appendPillar(text, {double(i) * 400 - 2800, 3200, 0}, 48 + double(i % 4) * 16, 256, 26 + i % 6, rng);
    text += "}\n";
    char line[256];
    // The header leaves the entity's brace open, so that its brushes land inside before the brace
    // is closed. Door boxes carry on the numbering of the world boxes, from 3307 to 3426, and so
    // take grid cells of their own.
    for (int e = 0; e < kBrushEntities; ++e) {
        std::snprintf(line, sizeof line, "{\n\"classname\" \"func_door\"\n\"angle\" \"%d\"\n\"speed\" \"100\"\n"
                      "\"targetname\" \"door%d\"\n\"wait\" \"-1\"\n", int(rng() % 4) * 90, e);
        text += line;
        for (int k = 0; k < 3; ++k) box(text, worldBrushes + e * 3 + k);
        text += "}\n";
    }
    // One loop writes both kinds: the first 295 are lights with a brightness of 200 to 499, the
    // other 120 are plain points with a fixed angle of 90.
    for (int i = 0; i < kLights + kOtherPoints; ++i) {
        const bool light = i < kLights;
        std::snprintf(line, sizeof line,
                      "{\n\"classname\" \"%s\"\n\"origin\" \"%d %d %d\"\n\"%s\" \"%d\"\n\"_color\" \"1 0.9 0.8\"\n}\n",
                      light ? "light" : "info_notnull", int(rng() % 5760) - 2880, int(rng() % 5760) - 2880,
                      int(rng() % 256), light ? "light" : "angle", light ? 200 + int(rng() % 300) : 90);
        text += line;
    }
    return text;
}

// Argument: the threads that build the brushes (0: one per core).
void BM_ReadAndBuildLevelSizedMap(benchmark::State& state) {
    static const std::string text = levelSizedMap();
    const unsigned threads = static_cast<unsigned>(state.range(0));
    size_t brushes = 0, faces = 0;
    for (auto _ : state) {
        MapDocument doc;
        doc.loadFromText(text, nullptr, threads);
        benchmark::DoNotOptimize(doc.entities.data());
        // Set back on every pass, so the counters show one document and not the sum over all
        // passes. The count has to happen here, while the document is alive, and its short walk is
        // part of the time.
        brushes = faces = 0;
        for (const Entity& e : doc.entities)
            for (const Brush& b : e.brushes) {
                ++brushes;
                faces += b.faces.size();
            }
    }
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    state.counters["brushes"] = static_cast<double>(brushes);
    state.counters["faces"] = static_cast<double>(faces);
}
BENCHMARK(BM_ReadAndBuildLevelSizedMap)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Write10kBrushes(benchmark::State& state) {
    // Loaded once ahead of the loop, so only building and freeing the output text is timed.
    MapDocument doc;
    doc.loadFromText(mapText());
    for (auto _ : state) {
        std::string out = doc.saveToText();
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Write10kBrushes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Remembered blockers against the ray grid's segment_clear: the same answer on runs of coherent
// segments (a light and the cells of a column, a light and the texels of a face), on random runs
// where the remembered face is mostly the wrong one, on hit points a hair from cell boundaries, on
// segments along the axes and with skipped groups, on lights taking turns at shared ends; a proof
// made on several threads is the one made on one; surface points lit through the memory take the
// grid's colours; and the memory really answers most coherent questions by itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

#include "compiler/LightingShading.h"
#include "core/BrushGeometry.h"
#include "compiler/ShadowMemory.h"
#include "tests/compiler/ShadowSegments.h"

namespace {

struct Tally {
    size_t asked = 0, blocked = 0, mismatches = 0;
};

void expectSame(const char* what, const shadowtest::Scene& scene, ShadowMemory& memory, size_t slot,
                const Vector3& from, const Vector3& to, int group, Tally& tally) {
    const bool expected = segment_clear(scene.grid, from, to, group);
    const bool got = memory.segmentClear(slot, from, to, group);
    ++tally.asked;
    tally.blocked += !expected;
    if (got != expected && ++tally.mismatches <= 5)
        ADD_FAILURE() << what << ": from " << from.x << " " << from.y << " " << from.z << " to " << to.x << " " << to.y
                      << " " << to.z << " group " << group << ": grid " << expected;
}

// A packed grid with its proof and one memory.
struct PackedMemory {
    ShadowGrid packed;
    BlockerProof proof;
    ShadowMemory memory;
    explicit PackedMemory(const RayGrid& grid) : packed(grid), proof((packed.pack(), packed)), memory(proof) {}
};

Vector3 inGrid(const GridShape& g, std::mt19937& rng) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    return {g.origin.x + unit(rng) * g.nx * g.cellSize, g.origin.y + unit(rng) * g.ny * g.cellSize,
            g.origin.z + unit(rng) * g.nz * g.cellSize};
}

// A point of a face (fan triangle), or its corner.
Vector3 onFace(const Face& f, std::mt19937& rng) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const size_t i = 1 + rng() % (f.points.size() - 2);
    float a = unit(rng), b = unit(rng);
    if (a + b > 1.0f) a = 1.0f - a, b = 1.0f - b;
    if (rng() % 8 == 0) return f.points[i];
    return f.points[0] + (f.points[i] - f.points[0]) * a + (f.points[i + 1] - f.points[0]) * b;
}

const Face& someFace(const shadowtest::Scene& scene, std::mt19937& rng) {
    for (;;) {
        const Face& f = *scene.faces[rng() % scene.faces.size()];
        if (f.points.size() >= 3) return f;
    }
}

// Light-grid runs: a few lights, each asked for the points of a column (cell centres, or points on
// cell boundaries, or exactly below the light) one after another, as the grid step asks.
Tally columnRuns(const shadowtest::Scene& scene, size_t runs, unsigned seed) {
    std::mt19937 rng(seed);
    const GridShape& g = scene.grid.shape;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Tally tally;
    const ShadowGrid plain(scene.grid);  // unpacked: firstBlocker asks segment_clear's own lists
    const BlockerProof plainProof(plain);
    ShadowMemory memory(plainProof);
    ShadowGrid packed(scene.grid);
    packed.pack();
    const BlockerProof proof(packed);
    ShadowMemory packedMemory(proof);
    for (size_t run = 0; run < runs; ++run) {
        ShadowMemory& m = run % 2 ? packedMemory : memory;
        Vector3 lights[4];
        for (Vector3& l : lights) l = inGrid(g, rng);
        Vector3 column = inGrid(g, rng);
        const int kind = static_cast<int>(rng() % 4);
        if (kind == 1) {  // on cell boundaries in x and y, the walk's rounding at its worst
            column.x = g.origin.x + static_cast<float>(rng() % g.nx) * g.cellSize;
            column.y = g.origin.y + static_cast<float>(rng() % g.ny) * g.cellSize;
        } else if (kind == 2) {  // straight below a light: segments along an axis
            column.x = lights[0].x;
            column.y = lights[0].y;
        }
        const float stepZ = kind == 3 ? g.cellSize * (0.5f + unit(rng)) : g.cellSize;
        for (float z = g.origin.z + 0.5f * g.cellSize; z < g.origin.z + g.nz * g.cellSize; z += stepZ) {
            const Vector3 at{column.x, column.y, kind == 1 ? std::floor(z / g.cellSize) * g.cellSize : z};
            for (size_t l = 0; l < 4; ++l) expectSame("column", scene, m, l, lights[l], at, kNoGroup, tally);
        }
    }
    return tally;
}

// Texel runs: a light in front of a face, asked for a raster of the face's points with the face's
// own group skipped (and sometimes none, or a group no face has).
Tally texelRuns(const shadowtest::Scene& scene, size_t runs, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), sym(-1.0f, 1.0f);
    ShadowGrid packed(scene.grid);
    packed.pack();
    const BlockerProof proof(packed);
    ShadowMemory memory(proof);
    Tally tally;
    for (size_t run = 0; run < runs; ++run) {
        const Face& f = someFace(scene, rng);
        const int groups[] = {f.lightmapNumber, kNoGroup, -7};
        const int group = groups[rng() % 3];
        const float reach = 50.0f + unit(rng) * 1500.0f;
        Vector3 lights[3];
        for (Vector3& l : lights) l = onFace(f, rng) + normalized(Vector3{sym(rng), sym(rng), sym(rng)} + f.normal) * reach;
        memory.forget();
        const Vector3 a = f.points[0], b = f.points[1], c = f.points[2];
        for (int i = 0; i <= 12; ++i)
            for (int j = 0; i + j <= 12; ++j) {
                const Vector3 p = a + (b - a) * (i / 12.0f) + (c - a) * (j / 12.0f) + f.normal * 0.01f;
                for (size_t l = 0; l < 3; ++l) expectSame("texel", scene, memory, l, lights[l], p, group, tally);
            }
    }
    return tally;
}

// Random segments and slots: the remembered face is mostly unrelated to the next question.
Tally randomRuns(const shadowtest::Scene& scene, size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    ShadowGrid packed(scene.grid);
    packed.pack();
    const BlockerProof proof(packed);
    ShadowMemory memory(proof);
    Tally tally;
    for (const auto& [from, to] : shadowtest::segments(scene, count, seed)) {
        const int groups[] = {kNoGroup, static_cast<int>(rng() % 64), -1};
        expectSame("random", scene, memory, rng() % 3, from, to, groups[rng() % 3], tally);
    }
    return tally;
}

TEST(ShadowMemory, AnswersAsTheRayGridOnCoherentAndRandomRuns) {
    for (shadowtest::Case& c : shadowtest::comparisonMaps()) {
        shadowtest::Scene scene(std::move(c.doc), 5);
        const Tally column = columnRuns(scene, 400, 3), texel = texelRuns(scene, 1500, 4),
                    random = randomRuns(scene, c.segments / 3, 5);
        for (const Tally& t : {column, texel, random}) {
            EXPECT_EQ(t.mismatches, 0u) << c.name;
            EXPECT_GT(t.blocked, t.asked / 10) << c.name << ": enough of them blocked to mean something";
        }
    }
}

// Hit points on a face a hair from a cell boundary, from far-off starts, so that the walk's
// rounding and the proof's margin meet; the remembered face is the true blocker each time.
TEST(ShadowMemory, HitPointsNearCellBoundariesAnswerAsTheGrid) {
    shadowtest::Scene scene(testmap::rooms(400, 31), 5);
    const GridShape& g = scene.grid.shape;
    PackedMemory shadows(scene.grid);
    auto& [packed, proof, memory] = shadows;
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), sym(-1.0f, 1.0f);
    const float offsets[] = {0.0f, 1e-5f, 1e-4f, 1e-3f, 3e-3f, 1e-2f, 3e-2f, 0.1f};
    Tally tally;
    size_t proofs = 0;
    for (int n = 0; n < 60000; ++n) {
        const Face& f = someFace(scene, rng);
        Vector3 p = onFace(f, rng);
        // Move the point along the face onto a boundary of one axis, then off it by an offset.
        const int axis = static_cast<int>(rng() % 3);
        const Vector3 along = normalized(cross(f.normal, cross(Vector3{axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f,
                                                                       axis == 2 ? 1.0f : 0.0f},
                                                               f.normal)));
        if (std::fabs(along[axis]) > 0.1f) {
            const float boundary = g.origin[axis] + std::round((p[axis] - g.origin[axis]) / g.cellSize) * g.cellSize;
            const float offset = offsets[rng() % 8] * (rng() % 2 ? 1.0f : -1.0f);
            p = p + along * ((boundary + offset - p[axis]) / along[axis]);
        }
        const float reach = 30.0f + unit(rng) * 3000.0f;
        const Vector3 from = p + normalized(Vector3{sym(rng), sym(rng), sym(rng)} + f.normal * 1.5f) * reach;
        const Vector3 to = p + normalized(p - from) * (1.0f + unit(rng) * 40.0f);
        const int group = rng() % 2 ? kNoGroup : f.lightmapNumber + 1;
        const uint32_t blocker = packed.firstBlocker(from, to, group);
        if (blocker != ShadowGrid::kNoBlocker) {
            proofs += proof.blocks(blocker, from, to, group);
            memory.segmentClear(0, from, to, group);  // remembers the blocker
        }
        expectSame("boundary", scene, memory, 0, from, to, group, tally);
    }
    EXPECT_EQ(tally.mismatches, 0u);
    EXPECT_GT(tally.blocked, tally.asked / 4);
    EXPECT_GT(proofs, tally.blocked / 2) << "most true blockers are proved, the boundary cases aside";
}

TEST(ShadowMemory, ASkippedGroupOrAFaceNotInTheWayNeverAnswers) {
    shadowtest::Scene box(testmap::worldWith({testmap::box({0, 0, 0}, {64, 64, 64}), testmap::box({200, 0, 0}, {264, 64, 64})}), 1);
    for (Face& f : box.doc.entities[0].brushes[0].faces) f.lightmapNumber = 4;
    for (Face& f : box.doc.entities[0].brushes[1].faces) f.lightmapNumber = 6;
    ShadowGrid shadows(box.grid);
    shadows.pack();
    const BlockerProof proof(shadows);
    ShadowMemory memory(proof);
    const Vector3 light{-100, 32, 32};
    EXPECT_FALSE(memory.segmentClear(0, light, {32, 32, 32}, kNoGroup));
    EXPECT_EQ(memory.askedTheGrid(), 1u);
    EXPECT_FALSE(memory.segmentClear(0, light, {32, 30, 33}, kNoGroup));
    EXPECT_EQ(memory.answeredByMemory(), 1u) << "the same wall, remembered";
    // The remembered wall's group is skipped: the grid answers, and the far box blocks.
    EXPECT_FALSE(memory.segmentClear(0, light, {232, 32, 32}, 4));
    EXPECT_EQ(memory.askedTheGrid(), 2u);
    EXPECT_FALSE(memory.segmentClear(0, light, {232, 32, 32}, 6)) << "the far box skipped, the near one blocks";
    EXPECT_EQ(memory.askedTheGrid(), 2u) << "the near wall, remembered before the far box";
    EXPECT_TRUE(memory.segmentClear(0, light, {132, 32, 32}, 4)) << "between the boxes, the near one skipped";
    // The segment ends before the remembered face: clear.
    EXPECT_TRUE(memory.segmentClear(0, light, {-10, 32, 32}, kNoGroup));
    // Not finite: clear, as the grid says, whatever is remembered.
    EXPECT_TRUE(memory.segmentClear(0, {std::nanf(""), 32, 32}, {32, 32, 32}, kNoGroup));
    memory.forget();
    const unsigned long long asked = memory.askedTheGrid();
    EXPECT_FALSE(memory.segmentClear(0, light, {32, 32, 32}, kNoGroup));
    EXPECT_EQ(memory.askedTheGrid(), asked + 1) << "forgotten";
}

// A face's listed box holds only cells whose lists name it, and every cell naming it lies in the
// box; on the rooms map most faces have one, on the ramps few of the slanted faces can.
TEST(ShadowMemory, AListedBoxIsExactlyTheCellsThatListTheFace) {
    for (shadowtest::Case& c : shadowtest::comparisonMaps()) {
        shadowtest::Scene scene(std::move(c.doc), 5);
        ShadowGrid packed(scene.grid);
        packed.pack();
        const BlockerProof proof(packed);
        const GridShape& g = scene.grid.shape;
        const size_t faces = scene.grid.cells.faces().size();
        std::vector<size_t> listings(faces, 0), inBox(faces, 0);
        std::vector<char> boxed(faces, 0);
        std::vector<std::array<int32_t, 6>> boxes(faces);
        for (uint32_t id = 0; id < faces; ++id) boxed[id] = proof.listedBox(id, boxes[id].data(), boxes[id].data() + 3);
        size_t wrong = 0;
        for (int x = 0; x < g.nx; ++x)
            for (int y = 0; y < g.ny; ++y)
                for (int z = 0; z < g.nz; ++z)
                    for (uint32_t id : scene.grid.cells.cellIds(g.storageIndex(x, y, z))) {
                        ++listings[id];
                        const std::array<int32_t, 6>& b = boxes[id];
                        const bool inside = x >= b[0] && y >= b[1] && z >= b[2] && x <= b[3] && y <= b[4] && z <= b[5];
                        inBox[id] += boxed[id] && inside;
                        wrong += boxed[id] && !inside;
                    }
        size_t boxedFaces = 0;
        for (uint32_t id = 0; id < faces; ++id) {
            if (!boxed[id]) continue;
            ++boxedFaces;
            const std::array<int32_t, 6>& b = boxes[id];
            const size_t volume = static_cast<size_t>(b[3] - b[0] + 1) * (b[4] - b[1] + 1) * (b[5] - b[2] + 1);
            wrong += inBox[id] != volume;
        }
        EXPECT_EQ(wrong, 0u) << c.name;
        EXPECT_GT(boxedFaces, faces / 4) << c.name << ": enough boxes for the proofs to take them";
        // Proofs of true blockers: most of them are of faces with a box, whose cell needs no list.
        size_t proved = 0, provedBoxed = 0;
        for (const auto& [from, to] : shadowtest::segments(scene, 20000, 29)) {
            const uint32_t blocker = packed.firstBlocker(from, to, kNoGroup);
            if (blocker == ShadowGrid::kNoBlocker || !proof.blocks(blocker, from, to, kNoGroup)) continue;
            ++proved;
            provedBoxed += boxed[blocker];
        }
        EXPECT_GT(proved, 1000u) << c.name;
        EXPECT_GT(provedBoxed, proved / 2) << c.name;
    }
}

// The proof's copy of the faces made on several threads proves exactly what the one-thread copy
// proves, on random segments and on their true blockers.
TEST(ShadowMemory, AProofMadeOnSeveralThreadsProvesTheSame) {
    shadowtest::Scene scene(testmap::rooms(400, 31), 5);
    ShadowGrid packed(scene.grid);
    packed.pack();
    const BlockerProof one(packed), several(packed, 4);
    std::mt19937 rng(12);
    size_t proved = 0, mismatches = 0;
    for (const auto& [from, to] : shadowtest::segments(scene, 20000, 13)) {
        const uint32_t blocker = packed.firstBlocker(from, to, kNoGroup);
        const uint32_t face = blocker != ShadowGrid::kNoBlocker && rng() % 4 ? blocker
                                                                             : static_cast<uint32_t>(rng() % scene.faces.size());
        const bool a = one.blocks(face, from, to, kNoGroup);
        proved += a;
        mismatches += a != several.blocks(face, from, to, kNoGroup);
    }
    EXPECT_EQ(mismatches, 0u);
    EXPECT_GT(proved, 1000u);
}

// The listed boxes, counted in slabs on several threads (more threads than the grid has slabs, too), are
// those of one thread.
TEST(ShadowMemory, ListedBoxesFoundOnSeveralThreadsAreTheSame) {
    for (shadowtest::Case& c : shadowtest::comparisonMaps()) {
        shadowtest::Scene scene(std::move(c.doc), 5);
        ShadowGrid packed(scene.grid);
        packed.pack();
        const BlockerProof one(packed);
        for (unsigned threads : {2u, 5u, 64u}) {
            const BlockerProof several(packed, threads);
            size_t boxed = 0, different = 0;
            for (uint32_t id = 0; id < scene.grid.cells.faces().size(); ++id) {
                int32_t a[6] = {0, 0, 0, 0, 0, 0}, b[6] = {0, 0, 0, 0, 0, 0};
                const bool inOne = one.listedBox(id, a, a + 3), inSeveral = several.listedBox(id, b, b + 3);
                boxed += inOne;
                different += inOne != inSeveral || !std::equal(a, a + 6, b);
            }
            EXPECT_EQ(different, 0u) << c.name << " on " << threads << " threads";
            EXPECT_GT(boxed, 0u) << c.name;
        }
    }
}

// Detail vertices and patch texels: points with their own normals from every light, one after
// another as lighting asks; the colours through remembered blockers are the grid's to the bit.
TEST(ShadowMemory, SurfacePointsTakeTheGridsColours) {
    shadowtest::Scene scene(testmap::rooms(400, 31), 5);
    ShadowGrid packed(scene.grid);
    packed.pack();
    const BlockerProof proof(packed, 3);
    ShadowMemory memory(proof);
    const GridShape& g = scene.grid.shape;
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), sym(-1.0f, 1.0f);
    std::vector<Light> lights(24);
    for (size_t i = 0; i < lights.size(); ++i) {
        Light& l = lights[i];
        l.position = inGrid(g, rng);
        l.ycbcr = {200.0f, 10.0f, -5.0f};
        l.intensity = 300.0f;
        l.radius = 400.0f + unit(rng) * 1500.0f;
        if (i % 4 == 0) {
            l.spot = 1;
            l.spotDirection = normalized(Vector3{sym(rng), sym(rng), -1.0f});
            l.spotCos = 0.5f;
        }
    }
    size_t points = 0, lit = 0, mismatches = 0;
    unsigned long long gridTests = 0, memoryTests = 0;
    for (int n = 0; n < 1500; ++n) {
        const Face& f = someFace(scene, rng);
        // The corners of a face and a few points on it, as a face's vertices or a row of texels come.
        for (int k = 0; k < 8; ++k) {
            const Vector3 p = k < static_cast<int>(f.points.size()) ? f.points[k] : onFace(f, rng);
            const Vector3 normal = rng() % 4 ? f.normal : normalized(f.normal + Vector3{sym(rng), sym(rng), sym(rng)});
            const Vector3 expected = surface_colour(lights, p, normal, packed, gridTests);
            const Vector3 got = surface_colour(lights, p, normal, memory, memoryTests);
            ++points;
            lit += expected.x > 0.0f;
            if (!(got.x == expected.x && got.y == expected.y && got.z == expected.z) && ++mismatches <= 5)
                ADD_FAILURE() << "at " << p.x << " " << p.y << " " << p.z << ": grid " << expected.x << " memory " << got.x;
        }
    }
    EXPECT_EQ(mismatches, 0u);
    EXPECT_EQ(memoryTests, gridTests);
    EXPECT_GT(lit, points / 100) << "enough lit points to mean something";
    EXPECT_GT(memory.answeredByMemory(), memoryTests / 20) << "enough shadowed points answered from memory";
}

// Lights on both sides of a wall asking in turn about the same end points, as the light grid and the
// texels ask: the end's cells are kept from one light to the next and must follow every change of
// end, back to an earlier one too. Ends lie on cell boundaries (the grid starts at x = 0 here, so
// -0 and 0 are both asked), just off them, and in cells.
TEST(ShadowMemory, LightsTakingTurnsAtOneEndAnswerAsTheGrid) {
    const float low = kRayGridMargin;  // the grid's origin lands on 0
    shadowtest::Scene scene(testmap::worldWith({testmap::box({low, low, low}, {low + 40, low + 300, low + 300}),
                                                testmap::box({low + 180, low, low}, {low + 200, low + 300, low + 300})}),
                            1);
    ASSERT_EQ(scene.grid.shape.origin.x, 0.0f);
    PackedMemory shadows(scene.grid);
    auto& [packed, proof, memory] = shadows;
    const Vector3 lights[] = {{110, 120, 130}, {260, 150, 90}, {110, 40, 250}, {-60, 160, 160}};
    const float xs[] = {-0.0f, 0.0f, 50.0f, 50.001f, 99.999f, 150.0f, 175.0f, 230.0f, 250.0f};
    const float ys[] = {100.0f, 149.9999f, 175.0f};
    std::mt19937 rng(12);
    Tally tally;
    std::vector<Vector3> ends;
    for (float x : xs)
        for (float y : ys) ends.push_back({x, y, 160.0f});
    for (int round = 0; round < 400; ++round) {
        // Mostly every light at one end, sometimes a light at an end it asked about before.
        const Vector3& end = ends[rng() % ends.size()];
        for (size_t l = 0; l < 4; ++l) {
            if (rng() % 5 == 0) {
                expectSame("earlier end", scene, memory, l, lights[l], ends[rng() % ends.size()], kNoGroup, tally);
            }
            expectSame("shared end", scene, memory, l, lights[l], end, kNoGroup, tally);
        }
    }
    EXPECT_EQ(tally.mismatches, 0u);
    EXPECT_GT(tally.blocked, tally.asked / 5);
    // An end's cells kept too long fail the proofs: the grid would answer most of them.
    EXPECT_GT(memory.answeredByMemory(), tally.blocked * 3 / 4) << "the walls are remembered, whatever the end";
}

// A box cut to a prism of n sides: its top and bottom faces have up to n points.
Brush prism(const Vector3& centre, float apothem, float height, int sides, float turn) {
    const Vector3 lo = centre - Vector3{1.5f * apothem, 1.5f * apothem, 0.0f};
    const Vector3 hi = centre + Vector3{1.5f * apothem, 1.5f * apothem, height};
    std::vector<PlaneDef> planes = testmap::boxPlanes(lo, hi, "duvar/tas");
    for (int k = 0; k < sides; ++k) {
        const float a = turn + 6.2831853f * static_cast<float>(k) / static_cast<float>(sides);
        const Vector3 out{std::cos(a), std::sin(a), 0.0f};
        planes.push_back(testmap::cutPlane(centre + out * apothem, {-out.y, out.x, 0.0f}, {0, 0, 1}, out, "duvar/tas"));
    }
    Brush b;
    buildBrush(b, planes);
    return b;
}

// Faces of four to twelve points (edges tested four at a time, a last group part empty, and faces
// too large to keep their edges), seen from lights near by and from lights on the lines of the
// prisms' edges, whose edge planes there have no length.
TEST(ShadowMemory, FacesOfManyPointsAnswerAsTheGrid) {
    std::vector<Brush> brushes;
    const int sides[] = {3, 5, 7, 8, 9, 12};
    for (int i = 0; i < 6; ++i)
        brushes.push_back(prism({static_cast<float>(i) * 300.0f, 0.0f, 0.0f}, 80.0f, 40.0f + 30.0f * i, sides[i], 0.1f * i));
    brushes.push_back(testmap::box({-200, -300, -40}, {1800, 300, -20}));
    shadowtest::Scene scene(testmap::worldWith(std::move(brushes)), 2);
    size_t points[16] = {};
    for (const Face* f : scene.faces) ++points[std::min<size_t>(f->points.size(), 15)];
    for (size_t n : {5u, 7u, 8u, 9u, 12u}) EXPECT_GT(points[n], 0u) << "faces of " << n << " points";
    PackedMemory shadows(scene.grid);
    auto& [packed, proof, memory] = shadows;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), sym(-1.0f, 1.0f);
    Tally tally;
    for (int run = 0; run < 3000; ++run) {
        const Face& f = someFace(scene, rng);
        Vector3 light = onFace(f, rng) + normalized(f.normal * 1.2f + Vector3{sym(rng), sym(rng), sym(rng)}) *
                                             (60.0f + unit(rng) * 900.0f);
        if (run % 4 == 3) {
            const size_t i = rng() % f.points.size();
            const Vector3 a = f.points[i], b = f.points[(i + 1) % f.points.size()];
            light = a + (a - b) * (0.5f + unit(rng) * 3.0f);
        }
        memory.forget();
        for (int k = 0; k < 24; ++k) {
            // Points of the face and past it, below its plane: most segments from the light meet it.
            const Vector3 p = onFace(f, rng) - f.normal * (0.5f + unit(rng) * 20.0f);
            expectSame("many points", scene, memory, 0, light, p, kNoGroup, tally);
        }
    }
    EXPECT_EQ(tally.mismatches, 0u);
    EXPECT_GT(tally.blocked, tally.asked / 2);
    EXPECT_GT(memory.answeredByMemory(), tally.blocked / 2) << "faces of many points proved from memory";
}

TEST(ShadowMemory, CoherentRunsAreMostlyAnsweredFromMemory) {
    shadowtest::Scene scene(testmap::rooms(400, 31), 5);
    PackedMemory shadows(scene.grid);
    auto& [packed, proof, memory] = shadows;
    const GridShape& g = scene.grid.shape;
    std::mt19937 rng(8);
    unsigned long long blocked = 0;
    for (int run = 0; run < 200; ++run) {
        const Vector3 light = inGrid(g, rng), column = inGrid(g, rng);
        for (int z = 0; z < g.nz; ++z)
            blocked += !memory.segmentClear(0, light, {column.x, column.y, g.origin.z + (z + 0.5f) * g.cellSize}, kNoGroup);
    }
    EXPECT_GT(memory.answeredByMemory(), blocked / 2);
}

}  // namespace

// The packed shadow test against the ray grid's segment_clear: the same answer for every segment,
// random, grazing faces, ending at the one-unit limit, starting on a plane, along the axes, with
// and without skipped groups, with odd numbers, and group numbers taken when packed; and the
// blocker it names is one segment_clear could have stopped at.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "compiler/RayWalk.h"
#include "compiler/ShadowGrid.h"
#include "tests/compiler/ShadowSegments.h"

namespace {

// The walk as it was written first, one axis at a time: the cells it visits are the answer key.
long long referenceCellOf(float coordinate, float origin, float size) {
    // Far-off points keep their side of the grid without overflowing the index.
    float c = std::floor((coordinate - origin) / size);
    return static_cast<long long>(std::fmax(-1.0e15f, std::fmin(c, 1.0e15f)));
}

template <typename CellBlocks>
bool referenceWalk(const RayGrid& grid, const Vector3& from, const Vector3& to, CellBlocks&& blocks) {
    const GridShape& shape = grid.shape;
    if (shape.cellCount() == 0) return true;
    if (!isFinite(from) || !isFinite(to)) return true;
    const float size = shape.cellSize;
    const Vector3 d = normalized(to - from);
    const float limit = length(to - from);

    long long cell[3], last[3], lo[3], hi[3];
    int step[3];
    float tDelta[3], tMax[3];
    const long long counts[3] = {shape.nx, shape.ny, shape.nz};
    for (int a = 0; a < 3; ++a) {
        step[a] = std::fabs(d[a]) <= grid.stepTolerance ? 0 : (d[a] > 0.0f ? 1 : -1);
        cell[a] = referenceCellOf(from[a], shape.origin[a], size);
        last[a] = referenceCellOf(to[a], shape.origin[a], size);
        lo[a] = std::min(cell[a], last[a]);
        hi[a] = std::max(cell[a], last[a]);
        tDelta[a] = step[a] == 0 ? 1e8f : size / std::fabs(d[a]);
        float into = (from[a] - (static_cast<float>(cell[a]) * size + shape.origin[a])) * tDelta[a] / size;
        tMax[a] = step[a] == -1 ? into : tDelta[a] - into;
    }

    bool beenInside = false;
    for (;;) {
        if (shape.contains(cell[0], cell[1], cell[2])) {
            beenInside = true;
            const size_t index = shape.storageIndex(static_cast<int>(cell[0]), static_cast<int>(cell[1]),
                                                    static_cast<int>(cell[2]));
            if (blocks(index, d, limit)) return false;
        } else if (beenInside) {
            return true;
        } else {
            // Outside and never inside: if the walk moves away from the grid (or not towards it)
            // on some axis, it can never enter, so nothing more can block.
            for (int a = 0; a < 3; ++a) {
                if (cell[a] < 0 && step[a] <= 0) return true;
                if (cell[a] >= counts[a] && step[a] >= 0) return true;
            }
        }
        if (cell[0] == last[0] && cell[1] == last[1] && cell[2] == last[2]) return true;
        if (step[0] == 0 && step[1] == 0 && step[2] == 0) return true;
        int axis;
        do {
            // A step along an axis the ray does not move on stays in the cell just tested.
            axis = 0;
            if (tMax[1] < tMax[axis]) axis = 1;
            if (tMax[2] < tMax[axis]) axis = 2;
            tMax[axis] += tDelta[axis];
        } while (step[axis] == 0);
        cell[axis] += step[axis];
        if (cell[axis] < lo[axis] || cell[axis] > hi[axis]) return true;
    }
}

// The cells visited, and the direction and length handed to the tests (the exact test takes them).
struct Walked {
    std::vector<size_t> cells;
    Vector3 d{};
    float limit = 0.0f;
    bool operator==(const Walked& o) const {
        return cells == o.cells && (cells.empty() || (std::memcmp(&d, &o.d, sizeof d) == 0 &&
                                                      std::memcmp(&limit, &o.limit, sizeof limit) == 0));
    }
};
Walked referenceCells(const RayGrid& grid, const Vector3& from, const Vector3& to) {
    Walked w;
    referenceWalk(grid, from, to, [&](size_t cell, const Vector3& d, float limit) {
        w.cells.push_back(cell);
        w.d = d, w.limit = limit;
        return false;
    });
    return w;
}
Walked walkedCells(const RayGrid& grid, const Vector3& from, const Vector3& to) {
    Walked w;
    RayCellWalk walk(grid, from, to);
    for (size_t cell = 0; walk.next(cell);) w.cells.push_back(cell);
    w.d = walk.direction(), w.limit = walk.limit();
    return w;
}

TEST(RayWalk, CellsPerLaneAreTheFloorsClamped) {
    const float nan = std::nanf(""), inf = INFINITY;
    std::vector<float> values = {0.0f, -0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 49.999f, -50.0f, 8388607.5f, -8388607.5f,
                                 8388608.0f, -8388608.0f, 8388609.0f, 16777215.0f, -1e15f, 1e15f, -1.0000001e15f,
                                 1.0000001e15f, 3e38f, -3e38f, inf, -inf, nan, 1e-45f, -1e-45f};
    std::mt19937 rng(4);
    for (int i = 0; i < 200000; ++i)
        values.push_back(std::ldexp(std::uniform_real_distribution<float>(-1.0f, 1.0f)(rng),
                                    static_cast<int>(rng() % 60)));
    for (float origin : {0.0f, -1234.5f}) {
        for (float size : {50.0f, 1.0f}) {
            for (size_t i = 0; i < values.size(); i += 3) {
                const float v[3] = {values[i], values[(i + 1) % values.size()], values[(i + 2) % values.size()]};
                const WalkFloats cells = ray_cells_of(WalkFloats{v[0], v[1], v[2], 0.0f},
                                                      WalkFloats{origin, origin, origin, origin},
                                                      WalkFloats{size, size, size, size});
                for (int a = 0; a < 3; ++a)
                    ASSERT_EQ(static_cast<long long>(cells[a]), referenceCellOf(v[a], origin, size))
                        << v[a] << " origin " << origin << " size " << size;
            }
        }
    }
}

TEST(RayWalk, VisitsTheCellsOfTheFirstWalk) {
    for (shadowtest::Case& c : shadowtest::comparisonMaps()) {
        shadowtest::Scene scene(std::move(c.doc), 5);
        const RayGrid& grid = scene.grid;
        size_t mismatches = 0, visits = 0;
        auto check = [&](const Vector3& from, const Vector3& to) {
            const Walked expected = referenceCells(grid, from, to);
            visits += expected.cells.size();
            if (walkedCells(grid, from, to) != expected && ++mismatches <= 5)
                ADD_FAILURE() << c.name << ": from " << from.x << " " << from.y << " " << from.z << " to " << to.x
                              << " " << to.y << " " << to.z;
        };
        for (const auto& [from, to] : shadowtest::segments(scene, c.segments / 4, 13)) check(from, to);
        // On cell boundaries, along and across them, and leaving the grid far away.
        const GridShape& g = grid.shape;
        std::mt19937 rng(6);
        for (int i = 0; i < 20000; ++i) {
            auto corner = [&] {
                const auto along = [&](int count) { return static_cast<float>(rng() % (count + 2)); };
                return g.origin + Vector3{along(g.nx), along(g.ny), along(g.nz)} * g.cellSize;
            };
            const Vector3 from = corner();
            check(from, corner());
            check(from, from + Vector3{0, 0, g.cellSize * (rng() % 5)});
            check(from, from + Vector3{1e20f, -1e20f, 3e38f});
        }
        EXPECT_EQ(mismatches, 0u) << c.name;
        EXPECT_GT(visits, c.segments / 4) << c.name;
    }
}

TEST(ShadowGrid, AnswersAsTheRayGridOnMillionsOfSegments) {
    for (shadowtest::Case& c : shadowtest::comparisonMaps()) {
        shadowtest::Scene scene(std::move(c.doc), 5);
        ShadowGrid shadows(scene.grid);
        shadows.pack();
        ASSERT_TRUE(shadows.packed()) << c.name;
        shadowtest::expectAnswersOfTheGrid(c.name, scene, shadows, c.segments);
    }
}

// The order the lighting asks in: runs from one light to the points of one face, skipping the
// face's own group, on several threads at once (each keeps its own marks of the faces tested).
TEST(ShadowGrid, RunsFromOneLightOnSeveralThreadsAnswerAsTheRayGrid) {
    shadowtest::Scene scene(testmap::rooms(200, 17), 3);
    ShadowGrid shadows(scene.grid);
    shadows.pack();
    ASSERT_TRUE(shadows.packed());
    struct Run {
        Vector3 light;
        const Face* face;
    };
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), sym(-1.0f, 1.0f);
    std::vector<Run> runs;
    while (runs.size() < 4000) {
        const Face* f = scene.faces[rng() % scene.faces.size()];
        if (f->points.size() < 3) continue;
        runs.push_back({f->points[0] + normalized(f->normal + Vector3{sym(rng), sym(rng), sym(rng)}) * (20.0f + unit(rng) * 400.0f),
                        f});
    }
    constexpr unsigned kThreads = 4;
    std::atomic<size_t> mismatches{0}, wrongBlockers{0}, blocked{0}, asked{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            std::mt19937 local(100 + t);
            for (size_t r = t; r < runs.size(); r += kThreads) {
                const Face& f = *runs[r].face;
                for (int k = 0; k < 64; ++k) {
                    float a = unit(local), b = unit(local);
                    if (a + b > 1.0f) a = 1.0f - a, b = 1.0f - b;
                    const Vector3 p = f.points[0] + (f.points[1] - f.points[0]) * a + (f.points[2] - f.points[0]) * b;
                    const Vector3 to = p + f.normal * 0.01f;
                    const Vector3& from = runs[r].light;
                    const bool expected = segment_clear(scene.grid, from, to, f.lightmapNumber);
                    const uint32_t blocker = shadows.firstBlocker(from, to, f.lightmapNumber);
                    mismatches += (blocker == ShadowGrid::kNoBlocker) != expected;
                    if (blocker != ShadowGrid::kNoBlocker && !expected) {
                        // One segment_clear could have stopped at: another group's face, blocking and listed on the walk.
                        const Face& b = *scene.grid.cells.faces()[blocker];
                        wrongBlockers += b.lightmapNumber == f.lightmapNumber ||
                                         !face_blocks(b.normal, b.points.data(), b.points.size(), from, normalized(to - from),
                                                      length(to - from)) ||
                                         !shadowtest::listedOnWalk(scene.grid, blocker, from, to);
                    }
                    blocked += !expected;
                    ++asked;
                }
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(mismatches.load(), 0u);
    EXPECT_EQ(wrongBlockers.load(), 0u);
    EXPECT_GT(blocked.load(), asked.load() / 10) << "enough blocked segments to mean something";
    EXPECT_LT(blocked.load(), asked.load() * 9 / 10) << "and enough clear ones";
}

// Segments whose numbers leave the rounding bounds of the blocks (huge, infinite, not a number,
// of no length): the answers stay those of the grid.
TEST(ShadowGrid, OddSegmentsAnswerAsTheRayGrid) {
    shadowtest::Scene scene(testmap::rooms(40, 3), 2);
    ShadowGrid shadows(scene.grid);
    shadows.pack();
    ASSERT_TRUE(shadows.packed());
    const float nan = std::nanf(""), inf = INFINITY;
    const GridShape& g = scene.grid.shape;
    const Vector3 mid = g.origin + Vector3{g.nx * 0.5f, g.ny * 0.5f, g.nz * 0.5f} * g.cellSize;
    const Vector3 corner = g.origin + Vector3{1, 1, 1} * g.cellSize;
    const std::pair<Vector3, Vector3> odd[] = {
        {mid, mid},
        {mid, mid + Vector3{1e-30f, 0, 0}},
        {mid, Vector3{1e30f, mid.y, mid.z}},
        {mid, Vector3{3e38f, -3e38f, 3e38f}},
        {mid, Vector3{-1e20f, 1e20f, mid.z}},
        {Vector3{-1e36f, mid.y, mid.z}, Vector3{-2e36f, mid.y, mid.z}},
        {mid, Vector3{inf, mid.y, mid.z}},
        {mid, Vector3{nan, mid.y, mid.z}},
        {Vector3{nan, nan, nan}, mid},
        {corner, corner + Vector3{g.nx * g.cellSize, 0, 0}},
        {corner, g.origin + Vector3{g.nx - 1.0f, g.ny - 1.0f, g.nz - 1.0f} * g.cellSize},
    };
    for (const auto& [from, to] : odd)
        for (int group : {kNoGroup, 0, 3})
            EXPECT_EQ(shadows.segmentClear(from, to, group), segment_clear(scene.grid, from, to, group))
                << from.x << " " << from.y << " " << from.z << " to " << to.x << " " << to.y << " " << to.z;
}

// Segments along rows of small boxes, just over their tops: each cell lists more faces than a
// segment keeps as tested, most of them in two cells, so faces are forgotten and tested again; the
// answers and the blockers named stay those of the grid.
TEST(ShadowGrid, SegmentsPastMoreFacesThanItKeepsAnswerAsTheRayGrid) {
    std::vector<Brush> boxes;
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 120; ++i)
            boxes.push_back(testmap::box({i * 10.0f, row * 10.0f, 0}, {i * 10.0f + 8, row * 10.0f + 8, 8}));
    shadowtest::Scene scene(testmap::worldWith(boxes), 7);
    ShadowGrid shadows(scene.grid);
    shadows.pack();
    ASSERT_TRUE(shadows.packed());
    std::mt19937 rng(8);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    size_t blocked = 0, mismatches = 0, wrongBlockers = 0;
    for (int i = 0; i < 4000; ++i) {
        const Vector3 from{-20.0f, unit(rng) * 28.0f, 8.05f + unit(rng) * 0.6f};
        const Vector3 to{1220.0f, unit(rng) * 28.0f, from.z - unit(rng) * 0.6f};
        for (int group : {kNoGroup, static_cast<int>(rng() % 40)}) {
            const bool expected = segment_clear(scene.grid, from, to, group);
            const uint32_t blocker = shadows.firstBlocker(from, to, group);
            mismatches += (blocker == ShadowGrid::kNoBlocker) != expected;
            if (blocker != ShadowGrid::kNoBlocker) {
                const Face& b = *scene.grid.cells.faces()[blocker];
                wrongBlockers += b.lightmapNumber == group ||
                                 !face_blocks(b.normal, b.points.data(), b.points.size(), from, normalized(to - from),
                                              length(to - from)) ||
                                 !shadowtest::listedOnWalk(scene.grid, blocker, from, to);
            }
            blocked += !expected;
        }
    }
    EXPECT_EQ(mismatches, 0u);
    EXPECT_EQ(wrongBlockers, 0u);
    EXPECT_GT(blocked, 800u) << "enough blocked segments to mean something";
    EXPECT_LT(blocked, 7200u) << "and enough clear ones";
    size_t most = 0;
    for (size_t cell = 0; cell < scene.grid.shape.cellCount(); ++cell)
        most = std::max(most, scene.grid.cells.cellIds(cell).size());
    EXPECT_GT(most, 64u) << "cells list more faces than a segment keeps";
}

// Long segments past low posts, some cells listing faces and some empty, to a wall placed after
// more and more listed cells: the answers are the grid's however many cells come before the wall,
// with the blocker's group skipped too.
TEST(ShadowGrid, WallsFarAlongTheWalkAreFoundPastEmptyAndListedCells) {
    std::vector<Brush> brushes;
    for (int i = 0; i < 40; ++i) brushes.push_back(testmap::box({i * 75.0f, 0, 0}, {i * 75.0f + 4, 4, 4}));
    for (int k = 1; k <= 3; ++k) brushes.push_back(testmap::box({k * 1000.0f, -100, -100}, {k * 1000.0f + 8, 100, 100}));
    shadowtest::Scene scene(testmap::worldWith(brushes), 9);
    ShadowGrid shadows(scene.grid);
    shadows.pack();
    ASSERT_TRUE(shadows.packed());
    size_t empty = 0;
    for (size_t cell = 0; cell < scene.grid.shape.cellCount(); ++cell) empty += scene.grid.cells.cellIds(cell).empty();
    ASSERT_GT(empty, 0u) << "empty cells lie between the posts";
    for (int k = 1; k <= 3; ++k) {
        for (float end : {k * 1000.0f - 2.0f, k * 1000.0f + 4.0f, k * 1000.0f + 50.0f}) {
            for (float y : {2.0f, 6.0f, 40.0f}) {
                const Vector3 from{-10.0f, y, 5.0f}, to{end, y * 0.5f, 3.0f};
                const uint32_t blocker = shadows.firstBlocker(from, to, kNoGroup);
                const bool crossesWall = end > k * 1000.0f + 1.0f;
                EXPECT_EQ(blocker == ShadowGrid::kNoBlocker, segment_clear(scene.grid, from, to, kNoGroup))
                    << "wall " << k << " end " << end << " y " << y;
                if (crossesWall) {
                    ASSERT_NE(blocker, ShadowGrid::kNoBlocker) << "wall " << k << " end " << end;
                    const Face& b = *scene.grid.cells.faces()[blocker];
                    const int group = b.lightmapNumber;
                    EXPECT_EQ(shadows.segmentClear(from, to, group), segment_clear(scene.grid, from, to, group));
                }
            }
        }
    }
}

TEST(ShadowGrid, GroupNumbersAreThoseOfThePackAndAnEmptyWorldIsClear) {
    MapDocument empty;
    shadowtest::Scene none(empty, 1);
    ShadowGrid nothing(none.grid);
    nothing.pack();
    EXPECT_FALSE(nothing.packed());
    EXPECT_TRUE(nothing.segmentClear({0, 0, 0}, {100, 0, 0}, kNoGroup));

    shadowtest::Scene box(testmap::worldWith({testmap::box({0, 0, 0}, {64, 64, 64})}), 1);
    for (Face& f : box.doc.entities[0].brushes[0].faces) f.lightmapNumber = 4;
    ShadowGrid shadows(box.grid);
    // Unpacked, the faces' numbers of the moment count.
    EXPECT_TRUE(shadows.segmentClear({-10, 32, 32}, {32, 32, 32}, 4));
    // The blocker named is the face the segment meets, packed or not.
    const auto blockerNormal = [&] {
        const uint32_t id = shadows.firstBlocker({-10, 32, 32}, {32, 32, 32}, kNoGroup);
        return id == ShadowGrid::kNoBlocker ? Vector3{} : shadows.grid().cells.faces()[id]->normal;
    };
    EXPECT_EQ(blockerNormal(), (Vector3{-1, 0, 0}));
    shadows.pack();
    EXPECT_EQ(blockerNormal(), (Vector3{-1, 0, 0}));
    for (Face& f : box.doc.entities[0].brushes[0].faces) f.lightmapNumber = 5;
    EXPECT_TRUE(shadows.segmentClear({-10, 32, 32}, {32, 32, 32}, 4)) << "the packed number";
    EXPECT_FALSE(shadows.segmentClear({-10, 32, 32}, {32, 32, 32}, 5));
    EXPECT_FALSE(shadows.segmentClear({-10, 32, 32}, {32, 32, 32}, kNoGroup));
    EXPECT_TRUE(shadows.segmentClear({-10, 32, 32}, {-1, 32, 32}, kNoGroup));
    const float nan = std::nanf("");
    EXPECT_TRUE(shadows.segmentClear({nan, 0, 0}, {10, 10, 10}, kNoGroup));
}

}  // namespace

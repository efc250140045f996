/*
 * Checks how a ray grid is built from a map and how segment_clear answers on it. A fixture owns
 * the map, builds the grid from that copy and captures the log, so tests can change or compare the
 * very faces the grid lists. Hand-placed boxes pin down sizes, boundaries and facing. Random
 * segments are then compared with a plain loop over every face, and with the same queries split
 * over threads. The last test feeds in numbers at the edge of what floats and memory allow.
 */
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "compiler/FaceNumbering.h"
#include "compiler/RayGrid.h"
#include "compiler/CsgStage.h"
#include "tests/compiler/CompileTestFiles.h"
#include "tests/compiler/MapGenerator.h"

namespace {

// Keep it where it was constructed: the log callbacks capture this, and the grid lists pointers to
// faces inside doc, so a copy would still refer to the first object.
struct Grid {
    MapDocument doc;
    RayGrid grid;
    std::vector<std::string> progress, errors;
    CompileLog log{[this](const std::string& l) { progress.push_back(l); },
                   [this](const std::string& l) { errors.push_back(l); }};
    explicit Grid(MapDocument d) : doc(std::move(d)) {
        number_faces(doc);
        built = build_ray_grid(grid, kRayGridMargin, kRayGridCellSize, doc, log);
    }
    // The initializer runs before the constructor body, so the result assigned there stands.
    bool built = false;
};

using testmap::worldWith;

TEST(RayGrid, EmptyWorldHasNoCellsAndEverySegmentIsClear) {
    MapDocument empty;
    Grid g(empty);
    EXPECT_TRUE(g.built);
    EXPECT_EQ(g.grid.shape.cellCount(), 0u);
    EXPECT_TRUE(segment_clear(g.grid, {0, 0, 0}, {100, 100, 100}, kNoGroup));
    ASSERT_EQ(g.progress.size(), 1u);
    // rfind from position 0 can match at the start alone, making this a prefix test; the text
    // after "@ " is not compared.
    EXPECT_EQ(g.progress[0].rfind("0 polys from patches @ ", 0), 0u);
}

TEST(RayGrid, SizesFromTheMapBoundsWithItsMargin) {
    Grid g(worldWith({testmap::box({0, 0, 0}, {100, 49, 10})}));
    // With max at the box's far corner, x gives 125.5 / 50 = 2.51, so 3 cells; y gives 74.5 / 50 =
    // 1.49, so 2; z gives 35.5 / 50 = 0.71, so 1.
    EXPECT_FLOAT_EQ(g.grid.shape.origin.x, -25.5f);
    EXPECT_FLOAT_EQ(g.grid.shape.origin.z, -25.5f);
    // trunc((max - origin) / 50) + 1
    EXPECT_EQ(g.grid.shape.nx, 3);
    EXPECT_EQ(g.grid.shape.ny, 2);
    EXPECT_EQ(g.grid.shape.nz, 1);
}

TEST(RayGrid, FaceOnACellBoundaryIsInBothCells) {
    // The box's face x = 24.5 lies on the boundary between cells 0 and 1 (origin -25.5).
    Grid g(worldWith({testmap::box({0, 0, 0}, {24.5f, 20, 20}), testmap::box({400, 0, 0}, {410, 10, 10})}));
    const Face* boundary = nullptr;
    for (const Face& f : g.doc.entities[0].brushes[0].faces)
        if (f.normal.x > 0.99f) boundary = &f;
    ASSERT_NE(boundary, nullptr);
    // Compares addresses, not geometry, which works because the cells point at the faces of g.doc.
    auto listed = [&](int x) {
        for (const Face* f : g.grid.cellFaces(x, 0, 0))
            if (f == boundary) return true;
        return false;
    };
    EXPECT_TRUE(listed(0));
    EXPECT_TRUE(listed(1));
    // The far box at x = 400 stretches the grid so that cell 2, starting at 74.5, exists to be
    // asked about.
    EXPECT_FALSE(listed(2));
}

TEST(RayGrid, SegmentTestsAgainstAWall) {
    // A wall from x = 100 to 116; its faces point along -x and +x.
    Grid g(worldWith({testmap::box({100, -200, -200}, {116, 200, 200}), testmap::box({-300, -300, -300}, {-290, -290, -290}),
                      testmap::box({400, 300, 300}, {410, 310, 310})}));
    // Numbers are set after the build and still count, since the query reads them through the face
    // pointers.
    for (Brush& b : g.doc.entities[0].brushes)
        for (Face& f : b.faces) f.lightmapNumber = 7;
    g.doc.entities[0].brushes[0].faces[1].lightmapNumber = 3;  // the +x face
    // A face blocks when its distance plus one unit fits in the segment: ending at x = 100.5, the
    // face at 100 needs 101, so the segment is clear.
    struct Case {
        const char* what;
        Vector3 from, to;
        int group;
        bool clear;
    } cases[] = {
        {"through the wall", {0, 0, 0}, {300, 0, 0}, kNoGroup, false},
        {"through the wall, back to front", {300, 0, 0}, {0, 0, 0}, kNoGroup, false},
        {"stops before the wall", {0, 0, 0}, {99, 0, 0}, kNoGroup, true},
        {"ends within one unit past the front face", {0, 0, 0}, {100.5f, 0, 0}, kNoGroup, true},
        {"beside the wall", {0, 250, 0}, {300, 250, 0}, kNoGroup, true},
        {"diagonal through", {0, -100, -50}, {300, 120, 80}, kNoGroup, false},
        {"same cell", {10, 10, 10}, {20, 20, 20}, kNoGroup, true},
        {"the blocking face's own group is skipped; the far face is turned away", {0, 0, 0}, {300, 0, 0}, 7, true},
        {"another group does not skip the blocking face", {0, 0, 0}, {300, 0, 0}, 3, false},
        {"from the +x side, the +x face blocks", {300, 0, 0}, {0, 0, 0}, 7, false},
        {"from the +x side, its group skipped", {300, 0, 0}, {0, 0, 0}, 3, true},
        {"from inside the wall outwards: faces turned away", {108, 0, 0}, {300, 0, 0}, kNoGroup, true},
    };
    for (const Case& c : cases) EXPECT_EQ(segment_clear(g.grid, c.from, c.to, c.group), c.clear) << c.what;
}

// Every face the segment hits, looked for among all faces.
bool bruteForceClear(const MapDocument& doc, const Vector3& from, const Vector3& to) {
    Vector3 d = normalized(to - from);
    float limit = length(to - from);
    for (const Entity& e : doc.entities)
        for (const Brush& b : e.brushes)
            for (const Face& f : b.faces) {
                // height is the start's distance in front of the face's plane and facing the rate
                // at which the ray closes it, so height / facing is the distance to the hit.
                float facing = -dot(f.normal, d), height = dot(f.normal, from - f.points[0]);
                // Written as negations so that NaN is rejected too, along with faces turned away
                // and starts on or behind the plane.
                if (!(facing > 0) || !(height > 0)) continue;
                float t = height / facing;
                if (!(t + 1.0f <= limit)) continue;
                bool inside = true;
                for (size_t i = 0; i < f.points.size() && inside; ++i) {
                    // Normal of the plane through the start and one edge; the ray passes inside
                    // the face if it lies outside none of these planes. The small tolerance counts
                    // hits on an edge as inside.
                    Vector3 s = normalized(cross(f.points[i] - from, f.points[(i + 1) % f.points.size()] - from));
                    if (dot(s, d) > 0.00001f) inside = false;
                }
                if (inside) return false;
            }
    return true;
}

std::vector<std::pair<Vector3, Vector3>> randomSegments(const RayGrid& grid, int count, unsigned seed) {
    std::mt19937 rng(seed);
    const GridShape& s = grid.shape;
    std::uniform_real_distribution<float> ux(s.origin.x, s.origin.x + s.nx * s.cellSize),
        uy(s.origin.y, s.origin.y + s.ny * s.cellSize), uz(s.origin.z, s.origin.z + s.nz * s.cellSize);
    std::vector<std::pair<Vector3, Vector3>> segs;
    for (int i = 0; i < count; ++i) segs.push_back({{ux(rng), uy(rng), uz(rng)}, {ux(rng), uy(rng), uz(rng)}});
    return segs;
}

TEST(RayGrid, WalkFindsTheSameBlockersAsTestingEveryFace) {
    MapDocument doc = testmap::rooms(120, 5);
    mark_world_brushes(doc);
    run_csg(doc);
    // Copies doc, so marking and CSG must come first; the brute force below reads g.doc, the same
    // faces the grid lists.
    Grid g(doc);
    int blocked = 0, mismatches = 0;
    for (const auto& [a, b] : randomSegments(g.grid, 3000, 11)) {
        bool grid = segment_clear(g.grid, a, b, kNoGroup);
        if (grid != bruteForceClear(g.doc, a, b)) ++mismatches;
        if (!grid) ++blocked;
    }
    EXPECT_EQ(mismatches, 0);
    // Agreement would mean little if nearly every segment were clear, so over a tenth must be
    // blocked.
    EXPECT_GT(blocked, 300);
}

TEST(RayGrid, ConcurrentQueriesGiveTheSingleThreadAnswers) {
    Grid g(testmap::rooms(200, 6));
    auto segs = randomSegments(g.grid, 4000, 12);
    // char rather than bool: vector<bool> packs elements into shared words, and threads writing
    // neighbours would race.
    std::vector<char> single(segs.size()), multi(segs.size());
    for (size_t i = 0; i < segs.size(); ++i) single[i] = segment_clear(g.grid, segs[i].first, segs[i].second, kNoGroup);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Thread t takes t, t + 4, t + 8 and so on, so no two threads write the same element.
            for (size_t i = t; i < segs.size(); i += 4)
                multi[i] = segment_clear(g.grid, segs[i].first, segs[i].second, kNoGroup);
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(single, multi);
}

TEST(RayGrid, OddSegmentsAndHugeMapsEndInOrder) {
    Grid g(worldWith({testmap::box({0, 0, 0}, {64, 64, 64})}));
    const float nan = std::nanf("");
    EXPECT_TRUE(segment_clear(g.grid, {nan, 0, 0}, {10, 10, 10}, kNoGroup));
    EXPECT_TRUE(segment_clear(g.grid, {1e30f, 0, 0}, {2e30f, 0, 0}, kNoGroup));
    EXPECT_TRUE(segment_clear(g.grid, {32, 32, 32}, {32, 32, 32}, kNoGroup));
    // Starts far outside the grid, yet the walk must still reach it and stop at the box's face at
    // x = 0.
    EXPECT_FALSE(segment_clear(g.grid, {-1e6f, 32, 32}, {32, 32, 32}, kNoGroup));

    // Two small boxes 2e7 apart need about 400,000 cells per axis, some 6.4e16 in all. The build
    // must report failure and leave no cells, so later queries answer clear.
    Grid huge(worldWith({testmap::box({-1e7f, -1e7f, -1e7f}, {-1e7f + 64, -1e7f + 64, -1e7f + 64}),
                         testmap::box({1e7f - 64, 1e7f - 64, 1e7f - 64}, {1e7f, 1e7f, 1e7f})}));
    EXPECT_FALSE(huge.built);
    EXPECT_EQ(huge.grid.shape.cellCount(), 0u);
    ASSERT_FALSE(huge.errors.empty());
    EXPECT_EQ(huge.errors[0], "Failed MEM");
    EXPECT_TRUE(segment_clear(huge.grid, {0, 0, 0}, {10, 10, 10}, kNoGroup));
}

}  // namespace

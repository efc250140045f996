// The cells a face is entered into, found by walking the columns near its plane, against testing
// every cell of its bounding box; and the work that walk takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <tuple>

#include "compiler/FaceCells.h"
#include "compiler/FaceNumbering.h"
#include "compiler/GridShape.h"
#include "compiler/MapBounds.h"
#include "compiler/PolygonBox.h"
#include "compiler/RayGrid.h"
#include "compiler/VoxelGrid.h"
#include "tests/compiler/MapGenerator.h"

namespace {

using Cell = std::tuple<int, int, int>;

std::set<Cell> everyCellOfTheBox(const GridShape& shape, const Face& face, float grow, int extraHigh) {
    std::set<Cell> cells;
    int lo[3], hi[3];
    if (!shape.cellRange(face.bounds, grow, extraHigh, lo, hi)) return cells;
    const PolygonBoxTest touches(face);
    for (int x = lo[0]; x <= hi[0]; ++x)
        for (int y = lo[1]; y <= hi[1]; ++y)
            for (int z = lo[2]; z <= hi[2]; ++z)
                if (touches.intersects(shape.cellBox(x, y, z))) cells.insert({x, y, z});
    return cells;
}

// A box cut by planes of random slant through points near its middle.
Brush slantedBrush(std::mt19937& rng, const Vector3& centre, float half) {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::vector<PlaneDef> planes = testmap::boxPlanes(centre - Vector3{half, half, half}, centre + Vector3{half, half, half}, "a");
    for (int i = 0; i < 3; ++i) {
        const Vector3 n = normalized(Vector3{unit(rng), unit(rng), unit(rng)});
        Vector3 u = normalized(cross(n, std::fabs(n.x) < 0.9f ? Vector3{1, 0, 0} : Vector3{0, 1, 0}));
        Vector3 v = cross(n, u);
        planes.push_back(testmap::cutPlane(centre + n * (half * 0.4f * (unit(rng) + 1.2f)), u, v, n, "a"));
    }
    Brush b;
    buildBrush(b, planes);
    return b;
}

TEST(FaceCells, WalkFindsExactlyTheCellsOfTheWholeBoxTest) {
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> place(-3000.0f, 3000.0f), size(10.0f, 900.0f);
    std::vector<Brush> brushes;
    for (int i = 0; i < 60; ++i) brushes.push_back(slantedBrush(rng, {place(rng), place(rng), place(rng) * 0.3f}, size(rng)));
    // Faces on cell boundaries and nearly along an axis.
    brushes.push_back(testmap::box({24.5f, 24.5f, 24.5f}, {124.5f, 224.5f, 74.5f}));
    brushes.push_back(testmap::ramp({-1000, -1000, 0}, {1000, 1000, 3}));
    MapDocument doc = testmap::rooms(40, 3);
    for (Brush& b : brushes) doc.entities[0].brushes.push_back(b);
    number_faces(doc);
    struct Grid {
        float cellSize, margin, grow;
        int extraHigh;
    } grids[] = {{50.0f, 25.5f, kPolygonBoxTolerance, 0}, {200.0f, 11.5f, kPolygonBoxTolerance, 1},
                 {37.0f, 3.0f, 0.0f, 0}};
    size_t faces = 0;
    for (const Grid& g : grids) {
        GridShape shape;
        ASSERT_TRUE(size_grid(shape, map_bounds(doc), g.margin, g.cellSize, size_t{1} << 27));
        for (const Brush& b : doc.entities[0].brushes)
            for (const Face& f : b.faces) {
                std::set<Cell> walked;
                for_each_face_cell(shape, f, g.grow, g.extraHigh, [&](int x, int y, int z) {
                    EXPECT_TRUE(walked.insert({x, y, z}).second) << "a cell visited twice";
                });
                ASSERT_EQ(walked, everyCellOfTheBox(shape, f, g.grow, g.extraHigh))
                    << "cell " << g.cellSize << ", face with normal " << f.normal.x << " " << f.normal.y << " "
                    << f.normal.z;
                ++faces;
            }
    }
    EXPECT_GT(faces, 1000u);
}

// One brush whose sloped top spans 24,000 units: the ray grid work follows the cells that face
// touches, not its bounding box of millions of cells.
TEST(FaceCells, RayGridWorkGrowsWithTheTouchedCellsNotTheBoundingBox) {
    struct Case {
        float span, rise;
    } cases[] = {{6000.0f, 600.0f}, {24000.0f, 2400.0f}, {24000.0f, 12000.0f}};
    for (const Case& c : cases) {
        MapDocument doc = testmap::worldWith({testmap::ramp({0, 0, 0}, {c.span, c.span, c.rise})});
        number_faces(doc);
        RayGrid grid;
        CompileLog log;
        ASSERT_TRUE(build_ray_grid(grid, kRayGridMargin, kRayGridCellSize, doc, log));
        const size_t entries = grid.cells.entryCount();
        EXPECT_GT(entries, 0u);
        // A handful of tests per cell entered: the span per column plus a cell on each side.
        EXPECT_LT(grid.boxTests, 4 * entries) << c.span << " x " << c.rise;
    }
}

TEST(FaceCells, GridsFilledOnManyThreadsListTheSameFacesInTheSameOrder) {
    MapDocument doc = testmap::rooms(300, 12);
    std::mt19937 rng(8);
    for (int i = 0; i < 20; ++i) doc.entities[0].brushes.push_back(slantedBrush(rng, {i * 150.0f, 700, 100}, 120));
    doc.entities[0].brushes[5].faces[2].points.clear();  // a face no cell takes
    number_faces(doc);
    RayGrid one, many;
    CompileLog log;
    ASSERT_TRUE(build_ray_grid(one, kRayGridMargin, kRayGridCellSize, doc, log, 1));
    ASSERT_TRUE(build_ray_grid(many, kRayGridMargin, kRayGridCellSize, doc, log, 7));
    EXPECT_EQ(one.boxTests, many.boxTests);
    EXPECT_EQ(one.faces, many.faces);
    for (size_t c = 0; c < one.shape.cellCount(); ++c) {
        const auto a = one.cells.cell(c), b = many.cells.cell(c);
        ASSERT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end())) << "cell " << c;
    }
    std::vector<std::string> lostOne, lostMany;
    CompileLog logOne({}, [&](const std::string& l) { lostOne.push_back(l); });
    CompileLog logMany({}, [&](const std::string& l) { lostMany.push_back(l); });
    VoxelGrid vOne, vMany;
    ASSERT_TRUE(build_voxel_grid(vOne, doc, kVoxelCellSize, kVoxelMargin, logOne));
    ASSERT_TRUE(build_voxel_grid(vMany, doc, kVoxelCellSize, kVoxelMargin, logMany));
    ASSERT_TRUE(fill_voxel_grid(vOne, doc, logOne, 1));
    ASSERT_TRUE(fill_voxel_grid(vMany, doc, logMany, 7));
    EXPECT_FALSE(lostOne.empty());
    EXPECT_EQ(lostOne, lostMany);
    for (size_t c = 0; c < vOne.shape.cellCount(); ++c) {
        const auto a = vOne.cells.cell(c), b = vMany.cells.cell(c);
        ASSERT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end())) << "voxel " << c;
    }
}

// The lists' last step on its own, with enough entries for every thread to take a range of cells:
// entries in any order, cells from empty to crowded, the same lists on any thread count.
TEST(FaceCells, CellListsFinishedOnManyThreadsKeepTheOrderOfEntry) {
    std::vector<Face> faces(500);
    constexpr size_t kCells = 7000;
    std::mt19937 rng(21);
    std::vector<std::pair<uint32_t, uint32_t>> entered;  // (cell, face) in the order of entry
    for (int i = 0; i < 300000; ++i) {
        const uint32_t cell = rng() % 3 == 0 ? rng() % 40 : rng() % (kCells - 100);  // the last cells stay empty
        entered.push_back({cell, static_cast<uint32_t>(rng() % faces.size())});
    }
    auto finished = [&](unsigned threads) {
        CellFaceLists lists;
        for (Face& f : faces) lists.addFace(&f);
        for (const auto& [cell, face] : entered) lists.add(cell, face);
        EXPECT_TRUE(lists.finish(kCells, threads));
        return lists;
    };
    std::vector<std::vector<uint32_t>> expected(kCells);
    for (const auto& [cell, face] : entered) expected[cell].push_back(face);
    for (unsigned threads : {1u, 4u, 9u}) {
        const CellFaceLists lists = finished(threads);
        ASSERT_EQ(lists.entryCount(), entered.size());
        for (size_t c = 0; c < kCells; ++c) {
            const auto ids = lists.cellIds(c);
            ASSERT_TRUE(std::equal(ids.begin(), ids.end(), expected[c].begin(), expected[c].end()))
                << "cell " << c << ", threads " << threads;
            const auto list = lists.cell(c);
            for (size_t k = 0; k < list.size(); ++k) ASSERT_EQ(list[k], &faces[ids[k]]);
        }
    }
}

}  // namespace

namespace {
// The polygon-box test written out in full: every point against each side, all eight corners
// against each plane.
bool touchesInFull(const Face& face, const Bounds& box) {
    const std::vector<Vector3>& pts = face.points;
    for (int a = 0; a < 3; ++a) {
        bool belowMax = false, aboveMin = false;
        for (const Vector3& p : pts) {
            belowMax |= p[a] < box.max[a] + kPolygonBoxTolerance;
            aboveMin |= p[a] > box.min[a] - kPolygonBoxTolerance;
        }
        if (!belowMax || !aboveMin) return false;
    }
    auto inFront = [&](const Vector3& normal, const Vector3& point) {
        for (int c = 0; c < 8; ++c) {
            const Vector3 corner{(c & 1) ? box.max.x : box.min.x, (c & 2) ? box.max.y : box.min.y,
                                 (c & 4) ? box.max.z : box.min.z};
            if (!(dot(corner - point, normal) >= kPolygonBoxTolerance)) return false;
        }
        return true;
    };
    for (size_t i = 0; i < pts.size(); ++i) {
        const Vector3 edge = pts[(i + 1) % pts.size()] - pts[i];
        if (lengthSquared(edge) == 0.0f) continue;
        if (inFront(normalized(cross(normalized(edge), face.normal)), pts[i])) return false;
    }
    return pts.empty() || (!inFront(face.normal, pts[0]) && !inFront(-face.normal, pts[0]));
}
}  // namespace

// Random polygons (tilted, axis-aligned, repeated points, a point that is not a number or is
// infinite) against boxes placed on, near and across them, many of them grazing within the
// tolerance: the test made once per face answers as the full test does on every box.
TEST(FaceCells, PolygonBoxTestAnswersAsTheFullTest) {
    std::mt19937 rng(41);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    size_t touching = 0, boxes = 0;
    for (int f = 0; f < 3000; ++f) {
        Face face;
        const Vector3 centre{unit(rng) * 200, unit(rng) * 200, unit(rng) * 200};
        Vector3 n = f % 3 == 0 ? Vector3{0, 0, 1} : normalized(Vector3{unit(rng), unit(rng), unit(rng)});
        if (f % 7 == 0) n = -n;
        const Vector3 u = normalized(cross(n, std::fabs(n.x) < 0.9f ? Vector3{1, 0, 0} : Vector3{0, 1, 0}));
        const Vector3 v = cross(n, u);
        const int corners = 3 + f % 6;
        const float size = 5.0f + 60.0f * std::fabs(unit(rng));
        for (int k = 0; k < corners; ++k) {
            const float angle = 6.2831853f * static_cast<float>(k) / static_cast<float>(corners);
            face.points.push_back(centre + u * (size * std::cos(angle)) + v * (size * std::sin(angle)));
            if (f % 11 == 0 && k == 1) face.points.push_back(face.points.back());  // an edge of no length
        }
        if (f % 97 == 0) face.points[1].y = std::nanf("");
        if (f % 89 == 0) face.points[2].x = INFINITY;
        face.normal = n;
        const PolygonBoxTest test(face);
        for (int b = 0; b < 60; ++b) {
            const Vector3 at = face.points[static_cast<size_t>(b) % face.points.size()] +
                               Vector3{unit(rng), unit(rng), unit(rng)} * (b % 2 ? 0.15f : 30.0f);
            const float extent = b % 3 == 0 ? 50.0f : 2.0f + 10.0f * std::fabs(unit(rng));
            Bounds box;
            box.min = at - Vector3{extent * std::fabs(unit(rng)), extent * std::fabs(unit(rng)), extent * std::fabs(unit(rng))};
            box.max = box.min + Vector3{extent, extent, extent};
            const bool full = touchesInFull(face, box);
            ASSERT_EQ(test.intersects(box), full) << "face " << f << ", box " << b;
            touching += full;
            ++boxes;
        }
    }
    // Both answers must be common for the comparison to mean something.
    EXPECT_GT(touching, boxes / 10);
    EXPECT_LT(touching, boxes - boxes / 10);
}

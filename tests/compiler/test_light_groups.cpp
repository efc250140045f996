// Lightmap groups: which faces share a lightmap, how a group is sized and masked, and the flood
// fill's order on large floors.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>

#include "compiler/CsgStage.h"
#include "compiler/LightingGeometry.h"
#include "compiler/LightmapGroups.h"
#include "tests/compiler/test_lighting_fixture.h"

using namespace lighttest;

namespace {

// Moves the groups out before the local workspace goes. They hold pointers to the faces inside
// doc, so doc must outlive them and its brush lists must not grow while they are in use.
std::vector<LightmapGroup> groupsOf(MapDocument& doc) {
    Prepared prepared(doc);
    LightingWorkspace ws;
    gather_face_groups(ws, prepared.voxels, doc);
    return std::move(ws.groups);
}

// Finds a face by its address, not by its shape, so two equal faces stay distinct. The result
// points into groups, and nullptr means that the face belongs to none of them.
const LightmapGroup* groupWith(const std::vector<LightmapGroup>& groups, const Face* face) {
    for (const LightmapGroup& g : groups)
        for (const Face* f : g.faces)
            if (f == face) return &g;
    return nullptr;
}

// The two boxes have 12 faces, and each pair that joins takes one off the group count: four pairs
// at a shared edge leave 8, tops and bottoms at a shared corner leave 10. With unequal heights
// only the tops drop out, so three pairs leave 9.
TEST(LightmapGroups, CoplanarTouchingFacesShareAGroupOppositeOnesNever) {
    struct Case {
        const char* name;
        Vector3 lo, hi;       // second box; the first is (0,0,0)-(64,64,64)
        bool topsShare;
        size_t groups;
    } cases[] = {
        // Side by side: tops, bottoms, fronts and backs join; the touching side faces face each
        // other and stay apart.
        {"edge", {64, 0, 0}, {128, 64, 64}, true, 8},
        {"corner only", {64, 64, 0}, {128, 128, 64}, true, 10},
        {"apart", {80, 0, 0}, {144, 64, 64}, false, 12},
        {"other height", {64, 0, 0}, {128, 64, 48}, false, 9},  // bottoms, fronts, backs still join
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapDocument doc = mapOf({testmap::box({0, 0, 0}, {64, 64, 64}), testmap::box(c.lo, c.hi)});
        std::vector<LightmapGroup> groups = groupsOf(doc);
        EXPECT_EQ(groups.size(), c.groups);
        Brush& a = doc.world().brushes[0];
        Brush& b = doc.world().brushes[1];
        const LightmapGroup* topA = groupWith(groups, &faceFacing(a, {0, 0, 1}));
        const LightmapGroup* topB = groupWith(groups, &faceFacing(b, {0, 0, 1}));
        ASSERT_TRUE(topA && topB);
        EXPECT_EQ(topA == topB, c.topsShare);
        // In the edge case these two faces cover the same square of the plane x = 64 and differ
        // only in the way they face, so the plane's position alone must not join them.
        EXPECT_NE(groupWith(groups, &faceFacing(a, {1, 0, 0})), groupWith(groups, &faceFacing(b, {-1, 0, 0})));
    }
}

// The detail box stands on the solid one, and its four sides are coplanar with the sides below and
// touch them. Only the detail flag keeps them apart, so the six groups are those of the lower box.
TEST(LightmapGroups, DetailFacesGetNoGroupAndNumberMinusOne) {
    MapDocument doc = mapOf({testmap::box({0, 0, 0}, {64, 64, 64}), testmap::box({0, 0, 64}, {64, 64, 96}, "a", true)});
    std::vector<LightmapGroup> groups = groupsOf(doc);
    EXPECT_EQ(groups.size(), 6u);
    for (const Face& f : doc.world().brushes[1].faces) {
        EXPECT_EQ(groupWith(groups, &f), nullptr);
        EXPECT_EQ(f.lightmapNumber, -1);
    }
}

TEST(LightmapGroups, SideIsTheNextMultipleOf8LimitedToAPage) {
    // The side is the first multiple of 8 above extent / 20, so a full step moves on to the next:
    // 319 / 20 = 15.95 gives 16, but 320 / 20 = 16 gives 24. 5000 / 20 = 250 would ask for 256 and
    // is held at 248.
    const std::pair<float, int> cases[] = {{0.0f, 8},     {159.9f, 8},    {160.0f, 16},  {319.0f, 16},
                                           {320.0f, 24},  {4959.0f, 248}, {5000.0f, 248}, {1e9f, 248}};
    for (auto [extent, side] : cases) EXPECT_EQ(lightmap_side(extent), side) << extent;
}

TEST(LightmapGroups, FacesSpanTexels2ToWidthMinus3AndTheMaskCoversThem) {
    // The floors are size by size / 2, so the two axes get different sides: 500 gives 32 by 16
    // texels. At 6000 the width meets the limit of 248 and the texels stretch instead.
    for (float size : {100.0f, 500.0f, 6000.0f}) {
        SCOPED_TRACE(size);
        MapDocument doc = mapOf({testmap::box({0, 0, -16}, {size, size / 2, 0})});
        Prepared prepared(doc);
        LightingWorkspace ws;
        gather_face_groups(ws, prepared.voxels, doc);
        Face& top = faceFacing(doc.world().brushes[0], {0, 0, 1});
        LightmapGroup* group = nullptr;
        for (size_t g = 0; g < ws.groups.size(); ++g)
            if (ws.groups[g].faces.front() == &top) {
                group = &ws.groups[g];
                // Sizing comes first, since the lightmap coordinates are fractions of the width
                // and height that it sets.
                size_face_group(*group);
                assign_group_coordinates(*group, static_cast<int>(g));
                // A face's lightmap number is the index of its group in the workspace, and later
                // stages look the group up by it.
                EXPECT_EQ(top.lightmapNumber, static_cast<int>(g));
            }
        ASSERT_NE(group, nullptr);
        const int w = group->texelsWide, h = group->texelsHigh;
        EXPECT_EQ(w, lightmap_side(size));
        EXPECT_EQ(h, lightmap_side(size / 2));
        // Texels 2 and w - 3 lie on the face's edges along each axis.
        float uMin = 1e9f, uMax = -1e9f;
        // Measures the face along the group's own axis, so the test does not assume which world
        // axis u follows.
        for (const Vector3& p : top.points) {
            uMin = std::min(uMin, dot(p, group->uAxis));
            uMax = std::max(uMax, dot(p, group->uAxis));
        }
        // For the 100-unit floor with 8 texels, columns 2 and 5 lie on the edges, so three steps
        // of 33.3 units span the face. The tolerance grows with the size, as float coordinates get
        // coarser.
        EXPECT_NEAR(dot(texel_position(*group, 0, 2), group->uAxis), uMin, size * 1e-5f);
        EXPECT_NEAR(dot(texel_position(*group, 0, w - 3), group->uAxis), uMax, size * 1e-5f);
        // Lightmap coordinates: texel centres 2 and w - 3 as fractions of the covered width.
        for (const TexPair& lm : top.lightmapCoords) {
            // Times the width gives units from the group's origin, and over uStep gives a column.
            // A square face has its corners on the two edge columns, so no other value may occur.
            const float column = lm.s * group->width / group->uStep;
            EXPECT_TRUE(std::fabs(column - 2.0f) < 1e-2f || std::fabs(column - (w - 3)) < 1e-2f) << column;
        }
        for (int r = 0; r < h; ++r) compute_mask_row(*group, r);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                // The edge texels count as inside. With 8 columns, 2 to 5 are covered and two stay
                // free on either side.
                const bool inside = r >= 2 && r <= h - 3 && c >= 2 && c <= w - 3;
                ASSERT_EQ(group->mask[static_cast<size_t>(r) * w + c], inside ? 1 : 0) << r << " " << c;
            }
    }
}

// The spans are a shortcut for the mask: given one span per face, a row must come out exactly as
// when it is worked out from the faces alone.
TEST(LightmapGroups, MasksFromFaceSpansEqualTheTestOfEveryFace) {
    MapDocument doc = testmap::rooms(60, 4);
    mark_world_brushes(doc);
    run_csg(doc);
    Prepared prepared(doc);
    LightingWorkspace ws;
    gather_face_groups(ws, prepared.voxels, doc);
    size_t covered = 0;
    for (LightmapGroup& g : ws.groups) {
        size_face_group(g);
        std::vector<TexelSpan> spans;
        // The spans are collected in the order of g.faces, so that spans[i] describes faces[i].
        for (const Face* f : g.faces) spans.push_back(face_texel_span(g, *f));
        for (int r = 0; r < g.texelsHigh; ++r) compute_mask_row(g, r);
        // A copy is needed because the second pass writes into the same mask.
        const std::vector<uint8_t> plain = g.mask;
        for (int r = 0; r < g.texelsHigh; ++r) compute_mask_row(g, r, &spans);
        ASSERT_EQ(g.mask, plain);
        for (uint8_t m : plain) covered += m;
    }
    // The mask holds 0 or 1, so the sum counts covered texels. Without this bound, masks that were
    // all empty would agree and pass.
    EXPECT_GT(covered, 10000u);
}

// Every point of each face against every edge of the other, as the edge test is defined.
bool touchReference(const Face& f, const Face& g) {
    // Tries each corner of one face against the closed outline of the other; the modulo joins the
    // last corner to the first.
    auto onEdges = [](const Face& points, const Face& edges) {
        const size_t n = edges.points.size();
        for (const Vector3& p : points.points)
            for (size_t i = 0; i < n; ++i)
                if (point_on_edge(edges.points[i], edges.points[(i + 1) % n], p)) return true;
        return false;
    };
    // Both directions are needed: a small square can have a corner on a long edge while no corner
    // of the large square lies on the small one's edges.
    return onEdges(g, f) || onEdges(f, g);
}

// The corners run counter-clockwise seen from above, in keeping with the upward normal. Only the
// normal and the points are filled in.
Face square(const Vector3& lo, float side) {
    Face f;
    f.normal = {0, 0, 1};
    f.points = {lo, lo + Vector3{side, 0, 0}, lo + Vector3{side, side, 0}, lo + Vector3{0, side, 0}};
    return f;
}

TEST(LightmapGroups, EdgeTestAnswersAsEveryPointAgainstEveryEdge) {
    // Gaps around the end distance and the edge box growth (0.01), near the origin and far out
    // where coordinates round coarsely; squares side by side, corner to corner and nested.
    std::mt19937 rng(8);
    // The jitter of 0.03 either way is wide enough to carry a pair across the distances at which
    // the answer changes.
    std::uniform_real_distribution<float> jitter(-0.03f, 0.03f);
    size_t touching = 0, apart = 0;
    for (float base : {0.0f, 3000.0f, 60000.0f})
        for (float gap : {0.0f, 0.004f, 0.0099f, 0.0101f, 0.019f, 0.021f, 0.05f, 1.0f})
            for (int layout = 0; layout < 3; ++layout)
                for (int k = 0; k < 20; ++k) {
                    const Vector3 lo{base, base, 0};
                    const Face f = square(lo, 64);
                    // Layout 0 slides the second square along the edge by up to 9 units (0.03 *
                    // 300), layout 1 sets it diagonally off the corner, and layout 2 puts a
                    // 20-unit square at least 9.9 units inside the first, where no edges meet.
                    Vector3 at = layout == 0   ? lo + Vector3{64 + gap, jitter(rng) * 300, 0}
                                 : layout == 1 ? lo + Vector3{64 + gap, 64 + gap + jitter(rng), 0}
                                               : lo + Vector3{gap + 10, 10 + jitter(rng), 0};
                    // Odd rounds also shift the square in x, so the gap itself varies; even rounds
                    // keep it as listed, up to float rounding.
                    const Face g = square(at + Vector3{jitter(rng) * (k % 2), 0, 0}, layout == 2 ? 20.0f : 32.0f);
                    const bool expected = touchReference(f, g);
                    ASSERT_EQ(faces_touch(f, g), expected) << base << " " << gap << " " << layout << " " << k;
                    (expected ? touching : apart)++;
                }
    // Both answers must turn up often, or a faces_touch with a constant result could pass.
    EXPECT_GT(touching, 50u);
    EXPECT_GT(apart, 50u);
}

// The flood fill as a plain recursion over the voxel cells, the order the work list must keep.
void recursiveFlood(Face* f, const VoxelGrid& grid, std::vector<Face*>& out) {
    // The caller marks f as visited and puts it in out beforehand. The calls can nest as deep as
    // the group has faces, which is 576 on the tiled floor.
    int lo[3], hi[3];
    if (!grid.shape.cellRange(f->bounds, 0.001f, 0, lo, hi)) return;
    for (int x = lo[0]; x <= hi[0]; ++x)
        for (int y = lo[1]; y <= hi[1]; ++y)
            for (int z = lo[2]; z <= hi[2]; ++z)
                for (Face* g : grid.cellFaces(x, y, z)) {
                    // A face can be listed in several cells, so the visited test comes first and
                    // takes it once only.
                    if (g->groupVisited || g->texture.isDetail() || !faces_connected(*f, *g)) continue;
                    // Marked before the recursion, or two neighbours would keep calling each
                    // other. All that is reached through g goes into out before the next candidate
                    // of f, and that depth-first order is what the test compares.
                    g->groupVisited = 1;
                    out.push_back(g);
                    recursiveFlood(g, grid, out);
                }
}

// An n x n floor of tiles of different sizes, shuffled so the cells list faces out of order.
MapDocument tiledFloor(int n, unsigned seed) {
    std::vector<Brush> tiles;
    std::mt19937 rng(seed);
    float y = 0.0f;
    for (int j = 0; j < n; ++j) {
        // The modulo is taken first, so the depth is 16, 24 or 32. It holds for the whole row, and
        // the rows therefore meet without gaps.
        const float depth = static_cast<float>(16 + rng() % 3 * 8);
        float x = 0.0f;
        for (int i = 0; i < n; ++i) {
            // Widths of 16 to 40 are drawn for each tile, so the joints of neighbouring rows are
            // staggered and a tile can touch several in the next row.
            const float width = static_cast<float>(16 + rng() % 4 * 8);
            tiles.push_back(testmap::box({x, y, -8}, {x + width, y + depth, 0}, "zemin/karo"));
            x += width;
        }
        y += depth;
    }
    std::shuffle(tiles.begin(), tiles.end(), rng);
    return mapOf(std::move(tiles));
}

// Rooms cut by the CSG stage, with detail brushes across their floors: many planes, faces listed
// in several cells, and detail faces among the candidates.
MapDocument roomsWithDetail() {
    MapDocument doc = testmap::rooms(200, 11);
    for (int i = 0; i < 6; ++i)
        doc.world().brushes.push_back(
            testmap::box({i * 300.0f, 40, 0}, {i * 300.0f + 90, 400, 48}, "ahsap/kasa", true));
    // The detail brushes are added before this point, so they pass through the marking and the
    // cutting with the rest.
    mark_world_brushes(doc);
    run_csg(doc);
    return doc;
}

// The reference lists the groups in entity, brush and face order, each filled by the recursion.
// The threaded gathering must give the same groups, in the same order and with their faces in the
// same order, for 1, 4 and 8 threads.
TEST(LightmapGroups, FloodVisitsInTheRecursiveOrderOnAnyNumberOfThreads) {
    struct Case {
        const char* name;
        MapDocument doc;
        // Zero stands for no expected size; that case must contain detail faces instead.
        size_t largest;  // faces in the largest group
    } cases[] = {{"tiled floor", tiledFloor(24, 3), 24u * 24u}, {"rooms", roomsWithDetail(), 0}};
    for (Case& c : cases) {
        Prepared prepared(c.doc);
        // The reference: the gathering as a recursion, detail faces left out.
        for (Entity& e : c.doc.entities)
            for (Brush& b : e.brushes)
                for (Face& f : b.faces) f.groupVisited = 0;
        std::vector<std::vector<Face*>> expected;
        size_t detailFaces = 0;
        for (Entity& e : c.doc.entities)
            for (Brush& b : e.brushes)
                for (Face& f : b.faces) {
                    if (f.texture.isDetail()) ++detailFaces;
                    if (f.groupVisited || f.texture.isDetail()) continue;
                    // The first face starts the group itself, which is the state recursiveFlood
                    // expects.
                    f.groupVisited = 1;
                    expected.push_back({&f});
                    recursiveFlood(&f, prepared.voxels, expected.back());
                }
        size_t largest = 0, joined = 0;
        for (const auto& g : expected) {
            largest = std::max(largest, g.size());
            // Groups of one face are left out of this count, because they cannot show a wrong
            // order.
            joined += g.size() > 1;
        }
        if (c.largest) {
            EXPECT_EQ(largest, c.largest) << c.name;
        }
        EXPECT_GT(joined, 10u) << c.name;  // the case has groups of several faces to order
        if (c.largest == 0) {
            EXPECT_GT(detailFaces, 0u) << c.name;
        }
        for (unsigned threads : {1u, 4u, 8u}) {
            SCOPED_TRACE(std::string(c.name) + ", threads " + std::to_string(threads));
            LightingWorkspace ws;
            // The reference flood left its visited marks on these same faces, and so may the runs
            // before. The result must not depend on what the marks hold at the start.
            gather_face_groups(ws, prepared.voxels, c.doc, threads);
            ASSERT_EQ(ws.groups.size(), expected.size());
            for (size_t g = 0; g < expected.size(); ++g) ASSERT_EQ(ws.groups[g].faces, expected[g]) << "group " << g;
            // Sized and given coordinates by the threads that found them: as one by one afterwards.
            LightingWorkspace sized;
            gather_face_groups(sized, prepared.voxels, c.doc, threads, true);
            ASSERT_EQ(sized.groups.size(), expected.size());
            for (size_t g = 0; g < expected.size(); ++g) {
                LightmapGroup& a = sized.groups[g];
                LightmapGroup& b = ws.groups[g];
                std::vector<std::vector<float>> coords;
                // The coordinates live in the faces, and both workspaces point at the same faces.
                // Each call therefore saves the present values as a new row before they are
                // overwritten.
                auto takeCoords = [&] {
                    coords.emplace_back();
                    for (const Face* f : b.faces)
                        for (const TexPair& st : f->lightmapCoords) coords.back().insert(coords.back().end(), {st.s, st.t});
                };
                takeCoords();
                // Sizes the plain group on this thread, which writes the shared faces' coordinates
                // again. Row 0 holds what the threads wrote and row 1 what this wrote.
                size_face_group(b);
                set_group_coordinates(b);
                takeCoords();
                ASSERT_EQ(coords[0], coords[1]) << "group " << g;
                ASSERT_EQ(a.faces, b.faces) << "group " << g;
                // Tied fields are compared without tolerance: the thread that does the work must
                // not change a single bit of the result.
                ASSERT_EQ(std::tie(a.texelsWide, a.texelsHigh, a.uStep, a.vStep, a.width, a.height),
                          std::tie(b.texelsWide, b.texelsHigh, b.uStep, b.vStep, b.width, b.height))
                    << "group " << g;
                for (int i = 0; i < 3; ++i)
                    ASSERT_EQ(std::tie(a.origin[i], a.uAxis[i], a.vAxis[i], a.normal[i]),
                              std::tie(b.origin[i], b.uAxis[i], b.vAxis[i], b.normal[i]))
                        << "group " << g;
                // Nothing is lit yet, so only the number of colours is compared.
                ASSERT_EQ(a.colours.size(), b.colours.size()) << "group " << g;
                ASSERT_EQ(a.mask, b.mask) << "group " << g;
            }
        }
    }
}

TEST(LightmapGroups, FloorOfThousandsOfFacesIsOneGroup) {
    MapDocument doc = tiledFloor(80, 5);
    std::vector<LightmapGroup> groups = groupsOf(doc);
    // The tiles are shuffled, but any of them will do: all 6400 tops lie in the plane z = 0 and
    // hang together.
    const Face* top = &faceFacing(doc.world().brushes[0], {0, 0, 1});
    const LightmapGroup* floor = groupWith(groups, top);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->faces.size(), 80u * 80u);
}

}  // namespace

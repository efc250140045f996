#pragma once
// Scenes and segments for the shadow tests' comparisons with the ray grid: compiled generated and
// sample maps with lighting-like group numbers, and segments of the kinds lighting makes and the
// kinds that sit on the tolerances.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "compiler/CsgStage.h"
#include "compiler/FaceNumbering.h"
#include "compiler/FaceHit.h"
#include "compiler/RayGrid.h"
#include "compiler/RayWalk.h"
#include "tests/compiler/MapGenerator.h"

namespace shadowtest {

struct Scene {
    MapDocument doc;
    RayGrid grid;
    std::vector<const Face*> faces;
    explicit Scene(MapDocument d, unsigned groupSeed) : doc(std::move(d)) {
        mark_world_brushes(doc);
        run_csg(doc);
        number_faces(doc);
        // Group numbers as the lighting gives them: runs of faces share one, detail faces -1.
        std::mt19937 rng(groupSeed);
        int group = 0;
        for (Entity& e : doc.entities)
            for (Brush& b : e.brushes)
                for (Face& f : b.faces) {
                    if (rng() % 3 == 0) ++group;
                    f.lightmapNumber = f.texture.isDetail() ? -1 : group;
                }
        CompileLog log;
        EXPECT_TRUE(build_ray_grid(grid, kRayGridMargin, kRayGridCellSize, doc, log));
        faces = grid.faces;
    }
};

// Segments of the kinds lighting makes and the kinds that sit on the tolerances.
inline std::vector<std::pair<Vector3, Vector3>> segments(const Scene& s, size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    const GridShape& g = s.grid.shape;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f), sym(-1.0f, 1.0f);
    auto inGrid = [&] {
        return Vector3{g.origin.x + unit(rng) * g.nx * g.cellSize, g.origin.y + unit(rng) * g.ny * g.cellSize,
                       g.origin.z + unit(rng) * g.nz * g.cellSize};
    };
    auto onFace = [&](const Face& f) {
        // A point of a fan triangle, sometimes exactly a corner or on an edge.
        const size_t i = 1 + rng() % (f.points.size() - 2);
        float a = unit(rng), b = unit(rng);
        if (a + b > 1.0f) a = 1.0f - a, b = 1.0f - b;
        switch (rng() % 6) {
            case 0: return f.points[i];
            case 1: return f.points[0] + (f.points[i] - f.points[0]) * a;
            default: return f.points[0] + (f.points[i] - f.points[0]) * a + (f.points[i + 1] - f.points[0]) * b;
        }
    };
    // Lengths up to 1500 units, or a third of a smaller map.
    const float span = std::min(1500.0f, static_cast<float>(std::min({g.nx, g.ny, g.nz})) * g.cellSize / 3.0f);
    std::vector<std::pair<Vector3, Vector3>> out;
    out.reserve(count);
    while (out.size() < count) {
        const Face& f = *s.faces[rng() % s.faces.size()];
        if (f.points.size() < 3) continue;
        const Vector3 p = onFace(f);
        const float reach = 20.0f + unit(rng) * span;
        Vector3 from, to;
        switch (rng() % 13) {
            case 0:  // anywhere
                from = inGrid();
                to = from + normalized(Vector3{sym(rng), sym(rng), sym(rng)}) * reach;
                break;
            case 1:  // a light over a surface point, as texels are lit
                from = p + normalized(Vector3{sym(rng), sym(rng), sym(rng)} + f.normal) * reach;
                to = p + f.normal * (0.01f * unit(rng));
                break;
            case 2:  // through the surface point, ending within a unit or two of it
                from = p + normalized(Vector3{sym(rng), sym(rng), sym(rng)} + f.normal) * reach;
                to = p + normalized(p - from) * (sym(rng) * 2.0f);
                break;
            case 3: {  // grazing: along the face, just above, on or below its plane
                Vector3 along = normalized(cross(f.normal, Vector3{sym(rng), sym(rng), sym(rng)}));
                const Vector3 lift = f.normal * (sym(rng) * 0.2f);
                from = p + lift - along * reach * 0.5f;
                to = p + lift + along * reach * 0.5f;
                break;
            }
            case 4: {  // along an axis, exactly
                const int a = static_cast<int>(rng() % 3);
                from = p + f.normal * (unit(rng) * 3.0f);
                to = from;
                to[a] += (rng() % 2 ? 1.0f : -1.0f) * reach;
                break;
            }
            case 5:  // from one face point to another face's point
                from = p + f.normal * 0.5f;
                to = onFace(*s.faces[rng() % s.faces.size()]);
                break;
            case 6: {  // nearly along an axis: around the grid walk's step tolerance
                from = p + f.normal * 2.0f;
                Vector3 dir{0, 0, 0};
                dir[rng() % 3] = 1.0f;
                dir[rng() % 3] += sym(rng) * 1e-4f;
                to = from + normalized(dir) * reach;
                break;
            }
            case 7: {  // from just off the plane, nearly along it, meeting it up to a face's size outside
                const Vector3 along = normalized(cross(f.normal, Vector3{sym(rng), sym(rng), sym(rng)}));
                const float heights[] = {1e-4f, 1e-3f, 1e-2f, 0.3f};
                const float h = heights[rng() % 4] * (0.5f + unit(rng));
                const Vector3 q = p + along * (unit(rng) * 100.0f);
                from = q - along * reach + f.normal * h;
                to = q + along * (reach * 0.5f) - f.normal * (h * 0.5f);
                break;
            }
            case 8: {  // meeting the plane around the facing where the tree's growth changes
                const Vector3 along = normalized(cross(f.normal, Vector3{sym(rng), sym(rng), sym(rng)}));
                const float s = 0.03f + unit(rng) * 0.04f;
                const Vector3 d = normalized(along * std::sqrt(1.0f - s * s) - f.normal * s);
                const Vector3 q = p + along * (sym(rng) * 4.0f);
                from = q - d * (reach * 0.7f);
                to = q + d * (reach * 0.3f);
                break;
            }
            case 9: {  // ending a float step or a few around one unit past the face's plane
                from = p + normalized(Vector3{sym(rng), sym(rng), sym(rng)} + f.normal) * reach;
                const Vector3 d = normalized(p - from);
                const float t = dot(f.normal, from - f.points[0]) / -dot(f.normal, d);
                const float slack[] = {0.0f, 1e-7f, 1e-6f, 1e-5f, 3e-5f};
                to = from + d * ((t + 1.0f) * (1.0f + sym(rng) * slack[rng() % 5]));
                break;
            }
            case 10: {  // starting a hair in front of or behind the plane
                const float heights[] = {0.0f, 1e-6f, 1e-4f, 1e-2f};
                from = p + f.normal * (sym(rng) * heights[rng() % 4]);
                to = from + normalized(Vector3{sym(rng), sym(rng), sym(rng)}) * reach;
                break;
            }
            case 11: {  // from a cell corner, along a cell boundary plane or to another corner
                auto corner = [&] {
                    const auto along = [&](int count) { return static_cast<float>(rng() % (count + 1)); };
                    return g.origin + Vector3{along(g.nx), along(g.ny), along(g.nz)} * g.cellSize;
                };
                from = corner();
                to = from;
                to[rng() % 3] += sym(rng) * reach;
                if (rng() % 2) to[rng() % 3] += sym(rng) * reach;
                if (rng() % 4 == 0) to = corner();
                break;
            }
            default:  // long segments and ones leaving the grid: the grid answers those
                from = inGrid();
                to = from + normalized(Vector3{sym(rng), sym(rng), sym(rng)}) * (reach * 4.0f);
                break;
        }
        out.push_back({from, to});
    }
    return out;
}

struct Case {
    const char* name;
    MapDocument doc;
    size_t segments;
};

// A generated map of rooms, the sample map, and rooms with long ramps (sloped faces at many angles
// to the segments).
inline std::vector<Case> comparisonMaps() {
    MapDocument sample;
    EXPECT_TRUE(sample.load(std::string(DIVUDIRE_SOURCE_DIR) + "/data/maps/sample.map"));
    MapDocument ramps = testmap::rooms(30, 8);
    ramps.entities[0].brushes.push_back(testmap::ramp({-300, -300, -50}, {1800, 400, 700}));
    ramps.entities[0].brushes.push_back(testmap::ramp({200, 900, 0}, {260, 1900, 1500}));
    std::vector<Case> cases;
    cases.push_back({"rooms", testmap::rooms(400, 31), 900000});
    cases.push_back({"sample", std::move(sample), 400000});
    cases.push_back({"ramps", std::move(ramps), 400000});
    return cases;
}

// Whether the face with registration number id is listed in a cell the grid's walk visits.
inline bool listedOnWalk(const RayGrid& grid, uint32_t id, const Vector3& from, const Vector3& to) {
    return !walk_ray_cells(grid, from, to, [&](size_t cell, const Vector3&, float) {
        const auto ids = grid.cells.cellIds(cell);
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    });
}

// The structure answers as segment_clear on every segment, with a group of a face near the start,
// none, or one no face has; and enough segments are blocked for that to mean something. The
// blocker it names is a face of another group that blocks the segment by the exact test and is
// listed in a cell of the walk: what segment_clear itself could have stopped at.
template <typename Shadows>
void expectAnswersOfTheGrid(const char* name, const Scene& scene, const Shadows& shadows, size_t count) {
    std::mt19937 pick(9);
    size_t mismatches = 0, wrongBlockers = 0, blocked = 0;
    const std::vector<Face*>& registered = scene.grid.cells.faces();
    for (const auto& [from, to] : segments(scene, count, 77)) {
        const int groups[] = {kNoGroup, static_cast<int>(pick() % 64), -1};
        const int group = groups[pick() % 3];
        const bool expected = segment_clear(scene.grid, from, to, group);
        const uint32_t blocker = shadows.firstBlocker(from, to, group);
        const bool got = blocker == Shadows::kNoBlocker;
        blocked += !expected;
        if (got != expected && ++mismatches <= 5)
            ADD_FAILURE() << name << ": from " << from.x << " " << from.y << " " << from.z << " to " << to.x << " "
                          << to.y << " " << to.z << " group " << group << ": grid " << expected;
        if (got || got != expected) continue;
        bool named = blocker < registered.size();
        if (named) {
            const Face& f = *registered[blocker];
            const Vector3 d = normalized(to - from);
            named = f.lightmapNumber != group &&
                    face_blocks(f.normal, f.points.data(), f.points.size(), from, d, length(to - from)) &&
                    listedOnWalk(scene.grid, blocker, from, to);
        }
        if (!named && ++wrongBlockers <= 5)
            ADD_FAILURE() << name << ": blocker " << blocker << " named for from " << from.x << " " << from.y << " "
                          << from.z << " to " << to.x << " " << to.y << " " << to.z;
    }
    EXPECT_EQ(mismatches, 0u) << name;
    EXPECT_EQ(wrongBlockers, 0u) << name;
    EXPECT_GT(blocked, count / 10) << name;
}

}  // namespace shadowtest

// Picking and rectangle selection on a big map: 10,000 brushes, 500 entities, 100 patches and
// 50 meshes of 1,000 triangles.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "edit_pick_map.h"
#include "edit/Selection.h"

namespace {

// A wavy 25 x 20 grid: 1,000 triangles.
Mesh gridMesh(float x0, float y0, float z, std::mt19937& rng) {
    std::uniform_real_distribution<float> bump(0, 24);
    Mesh m;
    const int nx = 25, ny = 20;
    const float step = 8.0f;
    // Both bounds are inclusive, so this makes 21 rows of 26 points, 546 in all. They are stored
    // row by row, which puts point (i, j) at index j * 26 + i, and the triangles below count on
    // that order.
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) {
            MeshVertex v;
            v.position = {x0 + i * step, y0 + j * step, z + bump(rng)};
            m.vertices.push_back(v);
        }
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            // The four corners of one square, going round it. For i = 0, j = 0 they are a = 0, b =
            // 1, c = 27, d = 26. Both triangles start at a and share the diagonal a-c, so they
            // wind the same way.
            uint32_t a = j * (nx + 1) + i, b = a + 1, c = a + nx + 2, d = a + nx + 1;
            MeshTriangle t;
            t.v[0] = a; t.v[1] = b; t.v[2] = c;
            m.addTriangle(t);
            t.v[0] = a; t.v[1] = c; t.v[2] = d;
            m.addTriangle(t);
        }
    m.computeNormals();
    m.computeBounds();
    return m;
}

Patch wavyPatch(float x0, float y0, float z) {
    Patch p;
    p.rows = p.columns = 5;
    p.points.resize(25);
    // Neighbouring control points alternate between z and z + 24 by the parity of r + c; the patch
    // spans 4 * 32 = 128 units each way.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) p.at(r, c).setPosition({x0 + c * 32.0f, y0 + r * 32.0f, z + ((r + c) % 2) * 24.0f});
    p.tessellate(kDefaultPatchTessellation, kDefaultPatchTessellation);
    return p;
}

constexpr float kMapSize = 8192.0f;

MapDocument& bigMap() {
    // Built on the first call and then shared by every benchmark in the process, so a benchmark
    // that changes it has to put it back. The fixed seed repeats the same map from run to run.
    static MapDocument doc = [] {
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> pos(0, kMapSize), height(0, 1024), size(16, 128);
        MapDocument d;
        Entity world;
        world.setKey("classname", "worldspawn");
        // The world entity goes in first because the loops below add their objects through
        // d.world().
        d.appendEntity(world);
        for (int i = 0; i < 10000; ++i) {
            Vector3 lo{pos(rng), pos(rng), height(rng)};
            d.world().addBrush(bench_edit::cube(lo, lo + Vector3{size(rng), size(rng), size(rng)}));
        }
        for (int i = 0; i < 50; ++i) d.world().addMesh(gridMesh(pos(rng), pos(rng), height(rng), rng));
        for (int i = 0; i < 100; ++i) d.world().addPatch(wavyPatch(pos(rng), pos(rng), height(rng)));
        for (int i = 0; i < 500; ++i) {
            Entity e;
            e.setKey("classname", "isik_lamba");
            e.setOrigin({pos(rng), pos(rng), height(rng)});
            d.appendEntity(e);
        }
        return d;
    }();
    return doc;
}

struct Ray {
    Vector3 origin, direction;
};

// Rays of a perspective view above the map looking down at random points.
const std::vector<Ray>& rays() {
    static std::vector<Ray> list = [] {
        std::mt19937 rng(2);
        std::uniform_real_distribution<float> pos(0, kMapSize);
        std::vector<Ray> r;
        for (int i = 0; i < 256; ++i) {
            Vector3 eye{pos(rng), pos(rng), 1500};
            Vector3 target{pos(rng), pos(rng), 0};
            // The eye is 1500 above the target plane, so the difference is never zero and can be
            // normalized. It also clears the boxes, whose tops reach at most 1024 + 128 = 1152.
            r.push_back({eye, normalized(target - eye)});
        }
        return r;
    }();
    return list;
}

template <bool Exhaustive>
void pick(benchmark::State& state) {
    const MapDocument& doc = bigMap();
    const unsigned mask = static_cast<unsigned>(state.range(0));
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        // The rays are reused in a cycle of 256. After the loop i equals the number of picks made,
        // which is why hit_ratio divides by it.
        const Ray& r = rays()[i++ % rays().size()];
        PickResult p = Exhaustive ? pickRayExhaustive(doc, r.origin, r.direction, mask)
                                  : pickRay(doc, r.origin, r.direction, mask);
        hits += p.hit();
        benchmark::DoNotOptimize(p);
    }
    state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(i);
}

void BM_PickRay(benchmark::State& state) { pick<false>(state); }
void BM_PickRayExhaustive(benchmark::State& state) { pick<true>(state); }
BENCHMARK(BM_PickRay)->Arg(1)->Arg(kPickAll)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickRayExhaustive)->Arg(1)->Arg(kPickAll)->Unit(benchmark::kMicrosecond);

// A rectangle over a quarter of the map in the top view, in the objects kind.
void BM_RectangleSelectQuarter(benchmark::State& state) {
    MapDocument& doc = bigMap();
    Selection sel(doc);
    sel.kind = static_cast<SelectionKind>(state.range(0));
    for (auto _ : state) {
        // The corners are 2048 and 6144 on x and y: a 4096 square, a quarter of the 8192 square.
        rectangleSelect(sel, {kMapSize * 0.25f, kMapSize * 0.25f, 0}, {kMapSize * 0.75f, kMapSize * 0.75f, 0}, 2, {});
        benchmark::DoNotOptimize(sel.brushCount);
    }
    state.counters["brushes"] = sel.brushCount;
    // The map outlives this run, so a selection left on it would carry over into the next Arg.
    sel.clearAll();
}
BENCHMARK(BM_RectangleSelectQuarter)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

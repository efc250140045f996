// Shadow tests side by side on one real-sized lit map (3,500 world brushes after CSG) and one set of
// segments: segment_clear on the ray grid, the packed grid the lighting uses and,
// when the build found it, a ray-tracing library's occlusion query on the same polygons as
// triangles (the rate to measure against; its answers are not ours: it has no one-sided faces, no
// tolerance and no skipped group). Segments run from a point around a surface to the surface point,
// 109 units long on average; one in ten grazes a face instead. Argument 0 takes them in random
// order; 1 in runs of 64 from one point to points of one face, the order the lighting asks in.
// One thread: the rate is per core.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "compiler/CsgStage.h"
#include "compiler/FaceNumbering.h"
#include "compiler/RayGrid.h"
#include "compiler/RayWalk.h"
#include "compiler/ShadowGrid.h"
#include "tests/compiler/MapGenerator.h"

#ifdef DIVUDIRE_HAVE_EMBREE
#include <embree3/rtcore.h>
#endif

namespace {

struct ShadowScene {
    MapDocument doc = testmap::rooms(3500, 29, true);
    RayGrid grid;
    std::vector<std::pair<Vector3, Vector3>> segments, runs;
    double meanLength = 0.0, runLength = 0.0;
    ShadowScene() {
        mark_world_brushes(doc);
        run_csg(doc);
        number_faces(doc);
        CompileLog log;
        build_ray_grid(grid, kRayGridMargin, kRayGridCellSize, doc, log);
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f), sym(-1.0f, 1.0f);
        std::exponential_distribution<float> reach(1.0f / 89.0f);
        while (segments.size() < 200000) {
            const Face& f = *grid.faces[rng() % grid.faces.size()];
            if (f.points.size() < 3) continue;
            float a = unit(rng), b = unit(rng);
            if (a + b > 1.0f) a = 1.0f - a, b = 1.0f - b;
            const Vector3 p = f.points[0] + (f.points[1] - f.points[0]) * a + (f.points[2] - f.points[0]) * b;
            const float r = std::min(600.0f, 20.0f + reach(rng));
            if (segments.size() % 10 == 9) {
                // Along the face, a little above or below its plane.
                const Vector3 along = normalized(cross(f.normal, Vector3{sym(rng), sym(rng), sym(rng)}));
                const Vector3 lift = f.normal * (sym(rng) * 0.2f);
                segments.push_back({p + lift - along * (r * 0.5f), p + lift + along * (r * 0.5f)});
            } else {
                const Vector3 from = p + normalized(f.normal + Vector3{sym(rng), sym(rng), sym(rng)}) * r;
                segments.push_back({from, p + f.normal * 0.01f});
            }
            meanLength += length(segments.back().second - segments.back().first);
        }
        meanLength /= static_cast<double>(segments.size());
        // Runs: one start point per face, as a light over the texels of one face.
        for (size_t i = 0; runs.size() < segments.size(); ++i) {
            const auto& [from, to] = segments[i];
            const Face& f = *grid.faces[rng() % grid.faces.size()];
            if (f.points.size() < 3 || (i % 10 == 9)) continue;
            const Vector3 light = f.points[0] + (from - to);
            for (int k = 0; k < 64; ++k) {
                float a = unit(rng), b = unit(rng);
                if (a + b > 1.0f) a = 1.0f - a, b = 1.0f - b;
                const Vector3 p = f.points[0] + (f.points[1] - f.points[0]) * a + (f.points[2] - f.points[0]) * b;
                runs.push_back({light, p + f.normal * 0.01f});
                runLength += length(runs.back().second - light);
            }
        }
        runLength /= static_cast<double>(runs.size());
    }
};

ShadowScene& shadowScene() {
    static ShadowScene scene;
    return scene;
}

template <typename Test>
void run(benchmark::State& state, Test&& clearOf) {
    ShadowScene& scene = shadowScene();
    const bool inRuns = state.range(0) == 1;
    const auto& segments = inRuns ? scene.runs : scene.segments;
    size_t i = 0, clear = 0;
    for (auto _ : state) {
        const auto& [from, to] = segments[i++ % segments.size()];
        clear += clearOf(from, to);
    }
    state.SetLabel(inRuns ? "in runs" : "random");
    benchmark::DoNotOptimize(clear);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
    state.counters["clear_share"] = static_cast<double>(clear) / static_cast<double>(state.iterations());
    state.counters["mean_length"] = inRuns ? scene.runLength : scene.meanLength;
}

void BM_ShadowRayGrid(benchmark::State& state) {
    const RayGrid& grid = shadowScene().grid;
    run(state, [&](const Vector3& a, const Vector3& b) { return segment_clear(grid, a, b, kNoGroup); });
}
BENCHMARK(BM_ShadowRayGrid)->Arg(0)->Arg(1);

void BM_ShadowPackedGrid(benchmark::State& state) {
    ShadowGrid packed(shadowScene().grid);
    packed.pack();
    run(state, [&](const Vector3& a, const Vector3& b) { return packed.segmentClear(a, b, kNoGroup); });
    state.counters["MB"] = static_cast<double>(packed.memoryBytes()) / (1024.0 * 1024.0);
    const RayGrid& grid = shadowScene().grid;
    size_t listed = 0;
    for (size_t c = 0; c < grid.shape.cellCount(); ++c) listed += !grid.cells.cellIds(c).empty();
    state.counters["cells"] = static_cast<double>(grid.shape.cellCount());
    state.counters["listed_cells"] = static_cast<double>(listed);
    state.counters["entries"] = static_cast<double>(grid.cells.entryCount());
}
BENCHMARK(BM_ShadowPackedGrid)->Arg(0)->Arg(1);

// The floor under any answer by the grid's walk: the walk alone (argument 0 or 1 as above) and the
// walk reading every visited cell's list, with no face tested.
void BM_ShadowWalkFloor(benchmark::State& state) {
    const RayGrid& grid = shadowScene().grid;
    const bool readLists = state.range(1) == 1;
    size_t visited = 0;
    run(state, [&](const Vector3& a, const Vector3& b) {
        RayCellWalk walk(grid, a, b);
        size_t cell = 0, sum = 0;
        while (walk.next(cell)) {
            sum += cell;
            ++visited;
            if (readLists)
                for (uint32_t id : grid.cells.cellIds(cell)) sum += id;
        }
        return (sum & 1) != 0;
    });
    state.counters.erase("clear_share");  // no answer here
    state.counters["cells_per_segment"] = static_cast<double>(visited) / static_cast<double>(state.iterations());
    state.SetLabel(std::string(state.range(0) == 1 ? "in runs" : "random") + (readLists ? ", lists read" : ", walk only"));
}
BENCHMARK(BM_ShadowWalkFloor)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});

#ifdef DIVUDIRE_HAVE_EMBREE
void BM_ShadowRayLibrary(benchmark::State& state) {
    const ShadowScene& scene = shadowScene();
    RTCDevice device = rtcNewDevice("threads=1");
    RTCScene rtc = rtcNewScene(device);
    std::vector<float> vertices;
    std::vector<unsigned> triangles;
    for (const Face* f : scene.grid.faces) {
        const unsigned first = static_cast<unsigned>(vertices.size() / 3);
        for (const Vector3& p : f->points) vertices.insert(vertices.end(), {p.x, p.y, p.z});
        for (unsigned i = 2; i < f->points.size(); ++i) triangles.insert(triangles.end(), {first, first + i - 1, first + i});
    }
    RTCGeometry geometry = rtcNewGeometry(device, RTC_GEOMETRY_TYPE_TRIANGLE);
    auto* v = static_cast<float*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                                          3 * sizeof(float), vertices.size() / 3));
    std::copy(vertices.begin(), vertices.end(), v);
    auto* t = static_cast<unsigned*>(rtcSetNewGeometryBuffer(geometry, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3,
                                                             3 * sizeof(unsigned), triangles.size() / 3));
    std::copy(triangles.begin(), triangles.end(), t);
    rtcCommitGeometry(geometry);
    rtcAttachGeometry(rtc, geometry);
    rtcReleaseGeometry(geometry);
    rtcCommitScene(rtc);
    RTCIntersectContext context;
    rtcInitIntersectContext(&context);
    run(state, [&](const Vector3& a, const Vector3& b) {
        const Vector3 d = normalized(b - a);
        RTCRay ray{};
        ray.org_x = a.x, ray.org_y = a.y, ray.org_z = a.z;
        ray.dir_x = d.x, ray.dir_y = d.y, ray.dir_z = d.z;
        ray.tnear = 0.0f;
        ray.tfar = std::max(0.0f, length(b - a) - 1.0f);  // the one unit short of the end that our test keeps
        ray.mask = 0xFFFFFFFFu;
        ray.flags = 0;
        rtcOccluded1(rtc, &context, &ray);
        return ray.tfar >= 0.0f;
    });
    state.counters["triangles"] = static_cast<double>(triangles.size() / 3);
    rtcReleaseScene(rtc);
    rtcReleaseDevice(device);
}
BENCHMARK(BM_ShadowRayLibrary)->Arg(0)->Arg(1);
#endif

}  // namespace

BENCHMARK_MAIN();

// Mesh file speed on a terrain-sized grid: 180 x 180 quads (64800 triangles, 32761 vertices, the
// most a 3DS object holds), written and read back in both binary formats.
#include <benchmark/benchmark.h>

#include "meshio/File3ds.h"
#include "meshio/StmFile.h"

namespace {
MapDocument gridDocument() {
    constexpr int kCells = 180;
    Mesh m;
    m.name = "grid";
    m.textureName = "zemin/cim";
    std::vector<uint32_t> index;
    for (int y = 0; y <= kCells; ++y)
        for (int x = 0; x <= kCells; ++x)
            index.push_back(m.addVertex({float(x) * 16, float(y) * 16, float((x * 7 + y * 3) % 11)}));
    // Fills corner c of a triangle from a grid point: (1, 1) is entry 1 * 181 + 1 = 182. Texture
    // coordinates run from 0 to 1 across the whole grid, reaching 1 at x or y = 180.
    auto corner = [&](int x, int y, MeshTriangle& t, int c) {
        t.v[c] = index[size_t(y * (kCells + 1) + x)];
        t.st[c] = {float(x) / kCells, float(y) / kCells};
    };
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x) {
            MeshTriangle a, b;
            corner(x, y, a, 0), corner(x + 1, y, a, 1), corner(x + 1, y + 1, a, 2);
            corner(x, y, b, 0), corner(x + 1, y + 1, b, 1), corner(x, y + 1, b, 2);
            m.triangles.push_back(a);
            m.triangles.push_back(b);
        }
    // The triangles were pushed straight into the vector, so the edges are built once here, after
    // the last of them.
    m.rebuildEdges();
    MapDocument doc;
    Entity world;
    world.setKey("classname", "worldspawn");
    world.addMesh(m);
    doc.appendEntity(world);
    return doc;
}

template <auto Write, auto Read>
void roundTrip(benchmark::State& state, bool read) {
    const MapDocument doc = gridDocument();
    std::string bytes;
    // This untimed write gives the read runs their input. It stays outside the loop so that
    // reading is measured without the cost of writing.
    Write(doc, false, bytes, nullptr);
    std::vector<Mesh> meshes;
    for (auto _ : state) {
        if (read) benchmark::DoNotOptimize(Read(bytes, meshes, nullptr));
        else benchmark::DoNotOptimize(Write(doc, false, bytes, nullptr));
    }
}

void BM_WriteStm(benchmark::State& s) { roundTrip<write_stm, read_stm>(s, false); }
void BM_ReadStm(benchmark::State& s) { roundTrip<write_stm, read_stm>(s, true); }
void BM_Write3ds(benchmark::State& s) { roundTrip<write_3ds, read_3ds>(s, false); }
void BM_Read3ds(benchmark::State& s) { roundTrip<write_3ds, read_3ds>(s, true); }
BENCHMARK(BM_WriteStm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadStm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write3ds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read3ds)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();

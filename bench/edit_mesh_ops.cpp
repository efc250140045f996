// Mesh work over the document at the sizes users reach: extruding 10,000 selected border edges
// with texture projection, and the terrain painter's largest mesh (256 x 256 points) made into
// the clipboard and pasted.
#include <benchmark/benchmark.h>

#include "edit/Clipboard.h"
#include "edit/MeshEdit.h"
#include "edit/Transforms.h"
#include "mesh/Terrain.h"

namespace {

MapDocument worldOnly() {
    MapDocument doc;
    Entity world;
    world.setKey("classname", "worldspawn");
    doc.appendEntity(world);
    return doc;
}

// A strip of 5,000 squares: its 10,000 long border edges selected.
MapDocument strip() {
    constexpr int kSquares = 5000;
    Mesh m;
    for (int j = 0; j <= 1; ++j)
        for (int i = 0; i <= kSquares; ++i) m.vertices.push_back({{static_cast<float>(i) * 8, static_cast<float>(j) * 8, 0}});
    for (int i = 0; i < kSquares; ++i) {
        MeshTriangle a, b;
        const uint32_t p = static_cast<uint32_t>(i), q = p + 1, r = q + kSquares + 1, s = p + kSquares + 1;
        a.v[0] = p, a.v[1] = q, a.v[2] = r;
        b.v[0] = p, b.v[1] = r, b.v[2] = s;
        m.triangles.push_back(a);
        m.triangles.push_back(b);
    }
    m.rebuildEdges();
    m.computeNormals();
    for (MeshEdge& e : m.edges) {
        const bool alongX = m.vertices[e.v[0]].position.y == m.vertices[e.v[1]].position.y;
        e.selected = alongX ? 1 : 0;
    }
    MapDocument doc = worldOnly();
    doc.world().addMesh(m);
    return doc;
}

void ExtrudeTenThousandBorderEdges(benchmark::State& state) {
    const MapDocument base = strip();
    TextureInfo texture;
    texture.textureName = texture.texturePath = "zemin/cim";
    int pulled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MapDocument doc = base;
        state.ResumeTiming();
        pulled = extrude(doc, {0, 0, 32}, 1, ExtrudeMode::Edges, texture);
        benchmark::DoNotOptimize(doc.world().meshes[0].triangles.data());
    }
    state.counters["edges"] = pulled;
}
BENCHMARK(ExtrudeTenThousandBorderEdges)->Unit(benchmark::kMillisecond);

void TerrainIntoClipboardAndPaste(benchmark::State& state) {
    HeightMap map = emptyHeightMap();
    FillFractalNoise(map, kHeightMapSide, kHeightMapSide, 3);
    ObjectSet clipboard;
    for (auto _ : state) {
        state.PauseTiming();
        MapDocument doc = worldOnly();
        Selection selection(doc);
        state.ResumeTiming();
        // "ClipBoard'a Tasi" at detail 256, then Ctrl+V: paste, then place at a view centre.
        clipboard.clear();
        Mesh mesh;
        terrainMeshFromHeightMap(mesh, map, 256, 1024);
        clipboard.addMesh(mesh);
        clipboard.pasteInto(doc, 6, 6);
        Vector3 min, max;
        selection.bounds(min, max);
        resizeSelection(selection, min + Vector3{512, 512, 0}, max + Vector3{512, 512, 0});
        benchmark::DoNotOptimize(doc.world().meshes.back().vertices.data());
    }
}
BENCHMARK(TerrainIntoClipboardAndPaste)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

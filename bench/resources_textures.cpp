// Building the shader directory and resolving the textures of a big map.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench_folder.h"
#include "core/MapDocument.h"
#include "resources/DocumentTextures.h"
#include "resources/ImageCache.h"
#include "resources/Options.h"
#include "resources/ResourceLog.h"
#include "resources/TexDir.h"
#include "resources/TexMgr.h"

namespace fs = std::filesystem;

namespace {

constexpr int kScripts = 50;
constexpr int kShadersPerScript = 40;  // 2000 shaders
constexpr int kBrushes = 10000;        // 60000 faces
constexpr int kShadersUsed = 400;      // fits the 500 texture slots

// Scripts, image files and faces all take their names from here, so a face's texture matches both
// a shader entry and an image on disk.
std::string shaderName(int script, int entry) {
    return "textures/pack" + std::to_string(script) + "/shader" + std::to_string(entry);
}

// A game directory in the temp folder: the scripts and one small image per shader the map uses.
struct Fixture {
    fs::path root;
    Fixture() {
        root = benchFolder("textures");
        fs::create_directories(root / "scripts");
        fs::create_directories(root / "textures");
        for (int s = 0; s < kScripts; ++s) {
            std::ofstream script(root / "scripts" / ("pack" + std::to_string(s) + ".shader"));
            for (int e = 0; e < kShadersPerScript; ++e) {
                std::string name = shaderName(s, e);
                script << "// shader " << e << "\n" << name << "\n{\n\tsurfaceparm nomarks\n\t{\n\t\tmap $lightmap\n"
                       << "\t\trgbGen identity\n\t}\n\t{\n\t\tmap " << name << ".tga\n\t\tblendFunc GL_DST_COLOR GL_ZERO\n"
                       << "\t}\n}\n\n";
            }
        }
        // Only the first 18 bytes are listed; the language zeroes the other 48, which are the
        // pixels.
        const unsigned char tga[18 + 4 * 4 * 3] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 24, 0};
        for (int i = 0; i < kShadersUsed; ++i) {
            // Spreads the images over the scripts: i = 57 gives pack7/shader1, and 400 images take
            // entries 0 to 7 of each of the 50 scripts.
            fs::path image = root / (shaderName(i % kScripts, i / kScripts) + ".tga");
            fs::create_directories(image.parent_path());
            std::ofstream(image, std::ios::binary).write(reinterpret_cast<const char*>(tga), sizeof tga);
        }
    }
    ~Fixture() { fs::remove_all(root); }
};

// Built on the first call and shared by the three benchmarks, so the files are written once. Being
// static, it is destroyed at normal program exit, which removes the folder.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Swallows the log lines so that printing them does not enter the timings.
void quiet() { setResourceLogSink([](const std::string&) {}); }

void BM_BuildTexDir(benchmark::State& state) {
    quiet();
    std::string scripts = (fixture().root / "scripts").string();
    for (auto _ : state) {
        // A new directory each pass, so no build finds the results of the one before.
        TexDir dir;
        dir.build(scripts);
        benchmark::DoNotOptimize(dir.packCount());
    }
    state.counters["shaders"] = kScripts * kShadersPerScript;
}
BENCHMARK(BM_BuildTexDir)->Unit(benchmark::kMillisecond);

MapDocument bigMap() {
    MapDocument doc;
    Entity world;
    world.setKey("classname", "worldspawn");
    for (int b = 0; b < kBrushes; ++b) {
        Brush brush;
        for (int f = 0; f < 6; ++f) {
            Face face;
            // Brushes lie on a 100 x 100 grid of 64 units: b = 257 gives x = 57 * 64 = 3648 and y
            // = 2 * 64 = 128.
            float x = static_cast<float>(b % 100) * 64.0f, y = static_cast<float>(b / 100) * 64.0f;
            face.points = {{x, y, 0}, {x + 64, y, 0}, {x + 64, y + 64, 0}, {x, y + 64, 0}};
            face.normal = {0, 0, 1};
            // Consecutive faces take consecutive shaders, 150 faces to each of the 400: brush 66,
            // face 4 gives 400, which wraps to 0.
            int used = (b * 6 + f) % kShadersUsed;
            face.texture.textureName = shaderName(used % kScripts, used / kScripts);
            brush.faces.push_back(face);
        }
        world.brushes.push_back(brush);
    }
    doc.entities.push_back(world);
    return doc;
}

void BM_ResolveTextures(benchmark::State& state) {
    quiet();
    Options options;
    options.basepath = fixture().root.string();
    ImageCache cache(options);
    TexMgr textures(options, cache);
    TexDir dir;
    dir.build((fixture().root / "scripts").string());
    DocumentTextures resolver(dir, textures);
    setTextureResolver(&resolver);
    MapDocument doc = bigMap();
    doc.resolveTextures();  // first decode fills the image cache
    // With fewer textures the timings would describe a smaller job, so the error keeps the timed
    // loop from running.
    if (textures.dump() != kShadersUsed) state.SkipWithError("not every texture loaded");
    doc.releaseTextures();
    for (auto _ : state) {
        doc.resolveTextures();
        // The release has to happen between passes, but outside the clock: only resolving is
        // measured.
        state.PauseTiming();
        doc.releaseTextures();
        state.ResumeTiming();
    }
    // The resolver is a local of this function, so the pointer handed out above must be withdrawn
    // before it goes.
    setTextureResolver(nullptr);
    state.counters["faces"] = kBrushes * 6;
}
BENCHMARK(BM_ResolveTextures)->Unit(benchmark::kMillisecond);

void BM_FindShader(benchmark::State& state) {
    quiet();
    TexDir dir;
    dir.build((fixture().root / "scripts").string());
    std::string texture;
    int i = 0;
    for (auto _ : state) {
        // Walks all 2000 shaders, not just the 400 with images. Building the name is timed along
        // with the lookup.
        int used = i++ % (kScripts * kShadersPerScript);
        benchmark::DoNotOptimize(dir.find(std::nullopt, shaderName(used % kScripts, used / kScripts), texture));
    }
}
BENCHMARK(BM_FindShader);

}  // namespace

BENCHMARK_MAIN();

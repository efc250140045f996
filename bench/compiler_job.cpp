// Whole compiles of a real-sized lit map (3,500 world brushes, 300 point lights, detail brushes,
// doors) and of the generated 4,000 and 16,000-brush maps with a lamp per room, on one core and on
// all of them. The counters are the stage times taken from the "@ ms" stamps of the progress lines
// (each stage from its first line to the next stage's), so one run shows where the time goes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <thread>

#include "compiler/CompileJob.h"
#include "tests/compiler/MapGenerator.h"

namespace {

// Rooms of 512 units with a lamp in each of the first `lights` rooms.
MapDocument litMap(int brushes, int lights) {
    MapDocument doc = testmap::rooms(brushes, 23, true);
    int seen = 0;
    std::vector<Entity> kept;
    for (Entity& e : doc.entities) {
        const std::string* cls = e.findKey("classname");
        if (!cls || *cls != "isik_lamba" || seen++ < lights) kept.push_back(e);
    }
    doc.entities = std::move(kept);
    return doc;
}

const MapDocument& mapFor(int brushes) {
    static std::map<int, MapDocument> maps;
    auto it = maps.find(brushes);
    if (it == maps.end()) it = maps.emplace(brushes, litMap(brushes, brushes == 3500 ? 300 : brushes / 10)).first;
    return it->second;
}

long long stampOf(const std::string& line) {
    const size_t at = line.rfind(" @ ");
    return at == std::string::npos ? -1 : std::stoll(line.substr(at + 3));
}

// Milliseconds from the line starting a stage to the line starting the next.
struct Stage {
    const char* name;
    const char* from;
    const char* to;
};
constexpr Stage kStages[] = {
    {"csg", "Starting CSG...", "Done CSG..."},
    {"ray_grid", "DONE BSP...", "0 polys from patches"},
    {"prt", "Starting PRT...", "Done PRT..."},
    {"groups", "Begin Pre Proc...", "Begin Find LMap RAD..."},
    {"texels", "Begin Find LMap RAD...", "Begin Find Detail RAD..."},
    {"detail_patch", "Begin Find Detail RAD...", "Begin Find Grid RAD..."},
    {"light_grid", "Begin Find Grid RAD...", "Begin Find Mdl RAD..."},
    {"pack", "Done finding RAD...", "Begin dumping..."},
    {"rad_out", "Begin dumping...", "Done dumping..."},
    {"mat_geo_ent", "Done RAD...", "Free PRT"},
    {"free", "Free PRT", "Done Free"},
    {"lev_join", "Done Free", "Done LEV"},
};

void BM_Compile(benchmark::State& state) {
    const MapDocument& doc = mapFor(static_cast<int>(state.range(0)));
    const unsigned threads = state.range(1) == 0 ? std::max(1u, std::thread::hardware_concurrency())
                                                 : static_cast<unsigned>(state.range(1));
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "divudire_bench_job";
    std::filesystem::create_directories(dir);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::map<std::string, double> totals;
    for (auto _ : state) {
        std::vector<std::string> lines;
        CompileJobOptions options;
        options.levPath = (dir / "level.lev").string();
        options.threads = threads;
        options.progress = [&](const std::string& line) { lines.push_back(line); };
        CompileJob job(doc, std::move(options));
        if (!job.run()) state.SkipWithError("the LEV was not written");
        std::map<std::string, long long> at;
        for (const std::string& line : lines) at.emplace(line.substr(0, line.rfind(" @ ")), stampOf(line));
        for (const Stage& s : kStages)
            if (at.count(s.from) && at.count(s.to)) totals[s.name] += static_cast<double>(at[s.to] - at[s.from]);
    }
    std::filesystem::current_path(previous);
    for (const auto& [name, ms] : totals)
        state.counters[name] = benchmark::Counter(ms, benchmark::Counter::kAvgIterations);
    state.counters["threads"] = threads;
    std::filesystem::remove_all(dir);
}
// {world brushes, threads (0: all cores)}
BENCHMARK(BM_Compile)
    ->Args({3500, 1})
    ->Args({3500, 0})
    ->Args({4000, 0})
    ->Args({16000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

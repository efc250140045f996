// Whole compiles of a real-sized lit map (3,500 world brushes, 300 point lights, detail brushes,
// doors) and of the generated 4,000 and 16,000-brush maps with a lamp per room, on one core and on
// all of them. The counters are the stage times taken from the "@ ms" stamps of the progress lines
// (each stage from its first line to the next stage's), so one run shows where the time goes; "copy"
// and "destroy" are the job's constructor and destructor, and "unstamped" what run() spends outside
// the stages listed. Reading the lines afterwards is not timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>

#include <sys/resource.h>

#include "bench_folder.h"
#include "compiler/CompileJob.h"
#include "tests/compiler/MapGenerator.h"

namespace {

// Rooms of 512 units with a lamp in each of the first `lights` rooms; `light` is the lamps'
// "_light" value (empty: the generator's own).
MapDocument litMap(int brushes, int lights, const std::string& light) {
    MapDocument doc = testmap::rooms(brushes, 23, true);
    int seen = 0;
    std::vector<Entity> kept;
    for (Entity& e : doc.entities) {
        const std::string* cls = e.findKey("classname");
        if (cls && *cls == "isik_lamba") {
            if (seen++ >= lights) continue;
            if (!light.empty()) e.setKey("_light", light);
        }
        kept.push_back(e);
    }
    doc.entities = std::move(kept);
    return doc;
}

// The real-sized map has 300 lamps of a reach of about 500 units, as a level's lamps light a room
// or two; the generated 4,000 and 16,000-brush maps keep a strong lamp in every room.
const MapDocument& mapFor(int brushes) {
    static std::map<int, MapDocument> maps;
    auto it = maps.find(brushes);
    if (it == maps.end())
        it = maps.emplace(brushes, brushes == 3500 ? litMap(brushes, 300, "255 230 200 50")
                                                   : litMap(brushes, brushes / 10, ""))
                 .first;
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
    const std::filesystem::path dir = benchFolder("job");
    std::filesystem::create_directories(dir);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::map<std::string, double> totals;
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point from, Clock::time_point to) {
        return std::chrono::duration<double, std::milli>(to - from).count();
    };
    for (auto _ : state) {
        std::vector<std::string> lines;
        CompileJobOptions options;
        options.levPath = (dir / "level.lev").string();
        options.threads = threads;
        options.progress = [&](const std::string& line) { lines.push_back(line); };
        const Clock::time_point start = Clock::now();
        auto job = std::make_unique<CompileJob>(doc, std::move(options));
        const Clock::time_point made = Clock::now();
        if (!job->run()) state.SkipWithError("the LEV was not written");
        const Clock::time_point ran = Clock::now();
        job.reset();
        const Clock::time_point freed = Clock::now();
        state.PauseTiming();
        totals["copy"] += ms(start, made);
        totals["destroy"] += ms(ran, freed);
        std::map<std::string, long long> at;
        for (const std::string& line : lines) at.emplace(line.substr(0, line.rfind(" @ ")), stampOf(line));
        double stamped = 0.0;
        for (const Stage& s : kStages)
            if (at.count(s.from) && at.count(s.to)) {
                const double stage = static_cast<double>(at[s.to] - at[s.from]);
                totals[s.name] += stage;
                stamped += stage;
            }
        totals["unstamped"] += ms(made, ran) - stamped;
        state.ResumeTiming();
    }
    std::filesystem::current_path(previous);
    for (const auto& [name, ms] : totals)
        state.counters[name] = benchmark::Counter(ms, benchmark::Counter::kAvgIterations);
    state.counters["threads"] = threads;
    std::filesystem::remove_all(dir);
}
// The 643-byte case: one box 15,800 units wide and one lamp. Its light grid has 33 million
// cells and the LEV about 500 MB; while the grid is written the memory stays near the grid's own.
void BM_CompileWideBox(benchmark::State& state) {
    MapDocument doc;
    Entity world = testmap::entityOf("worldspawn");
    world.brushes.push_back(testmap::box({0, 0, 0}, {15800, 15800, 15800}));
    doc.entities.push_back(world);
    Entity lamp = testmap::entityOf("isik_lamba");
    lamp.setKey("origin", "7900 7900 7900");
    lamp.setKey("_light", "255 255 255 300");
    doc.entities.push_back(lamp);
    const std::filesystem::path dir = benchFolder("widebox");
    std::filesystem::create_directories(dir);
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    double levMB = 0.0;
    for (auto _ : state) {
        CompileJobOptions options;
        options.levPath = (dir / "box.lev").string();
        options.threads = static_cast<unsigned>(state.range(0));
        CompileJob job(doc, std::move(options));
        if (!job.run()) state.SkipWithError("the LEV was not written");
        levMB = static_cast<double>(std::filesystem::file_size(dir / "box.lev")) / (1024.0 * 1024.0);
    }
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["lev_MB"] = levMB;
    // The process's peak: run this benchmark on its own (--benchmark_filter=WideBox) to read it.
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_CompileWideBox)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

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

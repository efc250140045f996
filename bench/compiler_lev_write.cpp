// A LEV-sized file (32 MB, in pieces of 1 MB as the parts are held) written through StreamedFile,
// side by side with and without its blocks reserved first, as the LEV join and the part files do.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench_folder.h"
#include "compiler/LevParts.h"

namespace {

void BM_WriteLevSized(benchmark::State& state) {
    const bool reserved = state.range(0) != 0;
    std::vector<std::string> pieces(32);
    for (size_t i = 0; i < pieces.size(); ++i) {
        std::string& piece = pieces[i];
        for (int n = 0; piece.size() < (size_t{1} << 20); ++n) piece += std::to_string(n * 7 + i) + " 0.500000\r\n";
    }
    size_t bytes = 0;
    for (const std::string& piece : pieces) bytes += piece.size();
    const std::filesystem::path dir = benchFolder("levwrite");
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "level.lev").string();
    for (auto _ : state) {
        StreamedFile file(path);
        if (reserved) file.reserve(bytes);
        for (const std::string& piece : pieces) file.write(piece);
        if (!file.commit()) state.SkipWithError("the file was not written");
        state.PauseTiming();
        std::filesystem::remove(path);
        state.ResumeTiming();
    }
    std::filesystem::remove_all(dir);
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}
// 0: blocks taken as the writes come; 1: reserved first.
BENCHMARK(BM_WriteLevSized)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

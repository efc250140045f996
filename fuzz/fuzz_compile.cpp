// A whole compile of a small map on one thread, as the command-line tool runs it. Larger inputs are
// skipped so that every run stays short.
#include <cstdlib>
#include <filesystem>

#include "compiler/CompileJob.h"
#include "compiler/MapBounds.h"
#include "core/MapDocument.h"
#include "fuzz/FuzzInput.h"

namespace {
constexpr size_t kMaxMapBytes = 4096;
// Wider maps are skipped too: their grids grow with the volume, legitimately, to tens of millions
// of cells, which under the sanitizers takes far past the per-input bound. The known large inputs
// run as regression inputs with a bound of their own (DIVUDIRE_FUZZ_ANY_EXTENT set).
constexpr float kMaxExtent = 4096.0f;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxMapBytes) return -1;  // not added to the corpus
    // The lightmap pages go to the working directory, as the editor's compile writes them.
    static const std::filesystem::path output = [] {
        std::filesystem::current_path(fuzzinput::outputFolder());
        return fuzzinput::outputFolder();
    }();
    MapDocument document;
    if (!document.load(fuzzinput::writeInput(data, size, "input.map"))) return 0;
    static const bool anyExtent = std::getenv("DIVUDIRE_FUZZ_ANY_EXTENT") != nullptr;
    const Bounds bounds = map_bounds(document);
    for (int axis = 0; axis < 3 && !anyExtent; ++axis)
        if (bounds.max[axis] - bounds.min[axis] > kMaxExtent) return 0;
    CompileJobOptions options;
    options.levPath = (output / "level.lev").string();
    options.progress = [](const std::string&) {};
    options.error = [](const std::string&) {};
    options.threads = 1;
    CompileJob job(document, std::move(options));
    job.run();
    return 0;
}

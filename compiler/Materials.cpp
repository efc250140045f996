#include "compiler/Materials.h"

#include <algorithm>

#include "compiler/LevelText.h"
#include "compiler/LightingParallel.h"

namespace {
constexpr size_t kBrushesPerRun = 64;
}

void upper_case_ascii(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

int MaterialList::add(const std::string& upperCaseName) {
    auto [it, inserted] = numbers.emplace(upperCaseName, static_cast<int>(names.size()));
    if (inserted) names.push_back(upperCaseName);
    return it->second;
}

void build_material_list(MaterialList& materials, MapDocument& document, unsigned threads) {
    // Runs of brushes, and each entity's patches, in document order. Each run upper-cases its names
    // and lists them, leaving out a name like the one before: neighbouring faces mostly share a
    // texture. Walking the faces is the cost, so the runs go side by side; the short lists are then
    // taken in order.
    struct Run {
        Entity* entity;
        size_t first;  // brush; the patches when past the last brush
        std::vector<const std::string*> names;
    };
    std::vector<Run> runs;
    for (Entity& entity : document.entities) {
        for (size_t first = 0; first < entity.brushes.size(); first += kBrushesPerRun) runs.push_back({&entity, first, {}});
        if (!entity.patches.empty()) runs.push_back({&entity, entity.brushes.size(), {}});
    }
    parallel_items(threads, runs.size(), [&](size_t r, unsigned) {
        Run& run = runs[r];
        auto take = [&run](std::string& name) {
            upper_case_ascii(name);
            if (run.names.empty() || name != *run.names.back()) run.names.push_back(&name);
        };
        std::vector<Brush>& brushes = run.entity->brushes;
        if (run.first == brushes.size()) {
            for (Patch& patch : run.entity->patches) take(patch.textureName);
            return;
        }
        for (size_t b = run.first; b < std::min(brushes.size(), run.first + kBrushesPerRun); ++b)
            for (Face& face : brushes[b].faces) take(face.texture.textureName);
    });
    for (const Run& run : runs)
        for (const std::string* name : run.names) materials.add(*name);
}

bool write_materials(MaterialList& materials, MapDocument& document, const std::string& path, LevParts* parts,
                     unsigned threads) {
    build_material_list(materials, document, threads);
    PartText out;
    out.line("NMaterials: %d", static_cast<int>(materials.names.size()));
    for (const std::string& name : materials.names) out.line("%s", name.c_str());
    return out.save(path, parts);
}

int material_index(const MaterialList& materials, const std::string& name, CompileLog& log) {
    // Entries are already upper case, so an exact look-up matches the comparison with the
    // upper-cased entry.
    auto it = materials.numbers.find(name);
    if (it != materials.numbers.end()) return it->second;
    log_error(log, "Internal Error: Desen bulunamadi. %s", name.c_str());
    return 0;
}

#include "compiler/Materials.h"

#include "compiler/LevelText.h"
#include "compiler/LightingParallel.h"

namespace {
constexpr size_t kNamesPerRun = 1024;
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
    std::vector<std::string*> names;
    for (Entity& entity : document.entities) {
        for (Brush& brush : entity.brushes)
            for (Face& face : brush.faces) names.push_back(&face.texture.textureName);
        for (Patch& patch : entity.patches) names.push_back(&patch.textureName);
    }
    parallel_runs(threads, names.size(), kNamesPerRun, [&](size_t i) { upper_case_ascii(*names[i]); });
    // Neighbouring faces mostly share a texture: a name like the one before is listed already.
    const std::string* previous = nullptr;
    for (const std::string* name : names) {
        if (!previous || *name != *previous) materials.add(*name);
        previous = name;
    }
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

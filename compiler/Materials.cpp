#include "compiler/Materials.h"

#include "compiler/LevelText.h"

std::string upper_case_ascii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

int MaterialList::add(const std::string& upperCaseName) {
    auto [it, inserted] = numbers.emplace(upperCaseName, static_cast<int>(names.size()));
    if (inserted) names.push_back(upperCaseName);
    return it->second;
}

void build_material_list(MaterialList& materials, MapDocument& document) {
    for (Entity& entity : document.entities) {
        for (Brush& brush : entity.brushes)
            for (Face& face : brush.faces) {
                face.texture.textureName = upper_case_ascii(face.texture.textureName);
                materials.add(face.texture.textureName);
            }
        for (Patch& patch : entity.patches) {
            patch.textureName = upper_case_ascii(patch.textureName);
            materials.add(patch.textureName);
        }
    }
}

bool write_materials(MaterialList& materials, MapDocument& document, const std::string& path, LevParts* parts) {
    build_material_list(materials, document);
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

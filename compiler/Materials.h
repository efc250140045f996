#pragma once
#include <string>
#include <unordered_map>
#include <vector>
#include "compiler/CompileLog.h"
#include "compiler/LevParts.h"
#include "core/MapDocument.h"

// The distinct texture names of the level, upper case, in order of first use; a material's number
// is its index.
struct MaterialList {
    std::vector<std::string> names;
    std::unordered_map<std::string, int> numbers;  // name -> index, first entry wins

    void clear() { *this = MaterialList(); }
    // Adds the name unless already listed; returns its number.
    int add(const std::string& upperCaseName);
};

// Upper-cases every face and patch texture name of the document in place and lists them.
void build_material_list(MaterialList& materials, MapDocument& document, unsigned threads = 1);
// Builds the list and writes the "mat" part; false when the file cannot be created (the list is
// still built).
bool write_materials(MaterialList& materials, MapDocument& document, const std::string& path,
                     LevParts* parts = nullptr, unsigned threads = 1);
// The number of a material; an unknown name is reported as an internal error and gives 0.
int material_index(const MaterialList& materials, const std::string& name, CompileLog& log);

void upper_case_ascii(std::string& text);  // in place

#pragma once
#include <string>
#include <vector>
#include "core/MapDocument.h"

// The editor's binary static mesh file: "STM0", an int32 mesh count, then per mesh a 64-byte
// name, int32 vertex and triangle counts, a 128-byte texture name, the vertices as x, y, z, s, t
// floats and the triangles as int32 index triples; little-endian, no padding.

// The file's bytes for the document's meshes (all, or only the selected ones). False, with a
// reason, when a mesh cannot be stored.
bool write_stm(const MapDocument& document, bool only_selected, std::string& bytes, std::string* error = nullptr);
// Parses a whole file. Nothing is returned for a file with a wrong magic, counts beyond its end
// or a triangle naming a vertex its record does not have.
bool read_stm(const std::string& bytes, std::vector<Mesh>& meshes, std::string* error = nullptr);

bool export_stm(const MapDocument& document, const std::string& path, bool only_selected,
                std::string* error = nullptr);
// Adds the file's meshes to the world entity; a refused file leaves the document unchanged.
bool import_stm(MapDocument& document, const std::string& path, std::string* error = nullptr);

#pragma once
#include <string>
#include <vector>
#include "core/MapDocument.h"

// Meshes exchanged with modelling tools through the chunked 3DS binary format. Only named
// triangle objects (points, texture vertices, faces) are read; every other chunk is skipped by
// its length.

// The file's bytes for the document's meshes (all, or only the selected ones). False, with a
// reason, when a mesh has more vertices or triangles than the format's 16-bit counts hold.
bool write_3ds(const MapDocument& document, bool only_selected, std::string& bytes, std::string* error = nullptr);
// Parses a whole file. An object whose point and texture vertex counts differ is dropped with a
// console line; a chunk running past its container or a face naming a missing point refuses the
// whole file. Reading ends quietly where no further chunk header fits.
bool read_3ds(const std::string& bytes, std::vector<Mesh>& meshes, std::string* error = nullptr);

bool export_3ds(const MapDocument& document, const std::string& path, bool only_selected,
                std::string* error = nullptr);
// Adds the file's meshes to the world entity; a refused file leaves the document unchanged.
bool import_3ds(MapDocument& document, const std::string& path, std::string* error = nullptr);

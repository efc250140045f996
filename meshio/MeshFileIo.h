#pragma once
#include <string>
#include <vector>
#include "core/MapDocument.h"

// Largest mesh file read into memory; anything bigger is refused rather than allocated.
constexpr size_t kMaxMeshFileBytes = size_t(512) << 20;

// Reads the whole file; false with a reason when it cannot be opened, read or is too large.
bool readMeshFileBytes(const std::string& path, std::string& bytes, std::string& error);
// Writes through a temporary file, so a failed export leaves no half-written file behind.
bool writeMeshFileBytes(const std::string& path, const std::string& bytes, std::string& error);

// The meshes an export writes, in document order: all, or only those with the selected flag.
std::vector<const Mesh*> exportedMeshes(const MapDocument& document, bool onlySelected);

// Appends imported meshes to the world entity and resolves their textures like the document's.
void addImportedMeshes(MapDocument& document, const std::vector<Mesh>& meshes);

using MeshFileWriter = bool (*)(const MapDocument&, bool onlySelected, std::string& bytes, std::string* error);
using MeshFileReader = bool (*)(const std::string& bytes, std::vector<Mesh>& meshes, std::string* error);
// A writer's bytes stored at path; false, with a reason, when the writer refused or the write failed.
bool exportMeshFile(MeshFileWriter write, const MapDocument& document, const std::string& path, bool onlySelected,
                    std::string* error);
// A reader's meshes from the file at path added to the world; a refused file changes nothing.
bool importMeshFile(MeshFileReader read, MapDocument& document, const std::string& path, std::string* error);

// Sets *error (when given) and returns false: the shared failure path of the file functions.
bool failWith(std::string* error, const std::string& reason);

/*
 * Carries the steps that mesh formats share, leaving the byte layout to a reader or writer passed
 * in as a function pointer. An export collects the complete bytes before the disk is touched; an
 * import reads and parses the complete file before the document is touched. That order is what
 * keeps a refused operation from leaving partial results.
 */
#include "meshio/MeshFileIo.h"

#include <fstream>

#include "core/MapFile.h"
#include "core/TextureResolver.h"

bool readMeshFileBytes(const std::string& path, std::string& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot open '" + path + "'";
        return false;
    }
    // The stream was opened at its end, so the position is the file's size. It is checked before
    // the resize that allocates that much; an empty file passes and gives empty bytes.
    const std::streamoff size = in.tellg();
    if (size < 0) {
        error = "cannot read '" + path + "'";
        return false;
    }
    if (static_cast<unsigned long long>(size) > kMaxMeshFileBytes) {
        error = "'" + path + "' is too large for a mesh file";
        return false;
    }
    bytes.resize(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(bytes.data(), size)) {
        error = "cannot read '" + path + "'";
        return false;
    }
    return true;
}

bool writeMeshFileBytes(const std::string& path, const std::string& bytes, std::string& error) {
    if (writeFileAtomically(path, bytes)) return true;
    error = "cannot write '" + path + "'";
    return false;
}

// The pointers refer into the document's own mesh lists, so they hold only until those entities or
// meshes are changed.
std::vector<const Mesh*> exportedMeshes(const MapDocument& document, bool onlySelected) {
    std::vector<const Mesh*> meshes;
    for (const Entity& e : document.entities)
        for (const Mesh& m : e.meshes)
            if (!onlySelected || m.selected) meshes.push_back(&m);
    return meshes;
}

void addImportedMeshes(MapDocument& document, const std::vector<Mesh>& meshes) {
    // The world entity must exist before world() is used below. An import without any meshes still
    // creates it in an empty document.
    if (document.entities.empty()) {
        Entity world;
        world.setKey("classname", "worldspawn");
        document.appendEntity(world);
    }
    TextureResolver& r = textureResolver();
    for (const Mesh& source : meshes) {
        Mesh& m = document.world().addMesh(source);
        m.texturePath = r.pathFor(m.textureName);
        m.textureSlot = r.load(m.texturePath);
    }
}

bool exportMeshFile(MeshFileWriter write, const MapDocument& document, const std::string& path, bool onlySelected,
                    std::string* error) {
    std::string bytes, reason;
    if (!write(document, onlySelected, bytes, error)) return false;
    if (!writeMeshFileBytes(path, bytes, reason)) return failWith(error, reason);
    return true;
}

bool importMeshFile(MeshFileReader read, MapDocument& document, const std::string& path, std::string* error) {
    std::string bytes, reason;
    if (!readMeshFileBytes(path, bytes, reason)) return failWith(error, reason);
    std::vector<Mesh> meshes;
    if (!read(bytes, meshes, error)) return false;
    addImportedMeshes(document, meshes);
    return true;
}

bool failWith(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

/*
 * Stores meshes as fixed-size record headers followed by plain vertex and triangle arrays, and
 * parses them back. The writer flattens each mesh to a file vertex list; the reader checks a
 * record's counts, indices and coordinates before it builds a mesh from the list. Records follow
 * one another without offsets, so each must be consumed exactly for the next to be found. Both
 * directions work on a local buffer or list that is handed over on success.
 */
#include "meshio/StmFile.h"

#include <cstring>
#include <limits>

#include "meshio/ByteStream.h"
#include "meshio/FileVertexList.h"
#include "meshio/MeshFileIo.h"

namespace {
constexpr char kMagic[4] = {'S', 'T', 'M', '0'};
constexpr size_t kNameBytes = 64;
constexpr size_t kTextureBytes = 128;
// This comes to 200 bytes, so a file with one mesh of three vertices and one triangle is 8 + 200 +
// 60 + 12 = 280 bytes long.
constexpr size_t kRecordHeaderBytes = kNameBytes + 4 + 4 + kTextureBytes;
constexpr size_t kVertexBytes = 20;
constexpr size_t kTriangleBytes = 12;
constexpr uint32_t kMaxCount = std::numeric_limits<int32_t>::max();

bool readRecord(ByteReader& in, int index, Mesh& mesh, std::string* error) {
    const std::string where = "mesh " + std::to_string(index);
    std::string name, texture;
    int32_t vertexCount = 0, triangleCount = 0;
    if (!in.fixedText(name, kNameBytes) || !in.i32(vertexCount) || !in.i32(triangleCount) ||
        !in.fixedText(texture, kTextureBytes))
        return failWith(error, where + ": record header cut short");
    if (vertexCount < 0 || triangleCount < 0) return failWith(error, where + ": negative count");
    // Both counts are known to be non-negative here, so the conversion to an unsigned size keeps
    // their values. Comparing with the bytes left before any resize ties the allocation to the
    // file's real size and lets the reads below go unchecked.
    const size_t need = size_t(vertexCount) * kVertexBytes + size_t(triangleCount) * kTriangleBytes;
    if (need > in.remaining()) return failWith(error, where + ": counts run past the end of the file");

    FileVertexList list;
    list.vertices.resize(size_t(vertexCount));
    for (FileVertex& v : list.vertices) in.f32(v.x), in.f32(v.y), in.f32(v.z), in.f32(v.s), in.f32(v.t);
    list.triangles.resize(size_t(triangleCount));
    for (std::array<uint32_t, 3>& tri : list.triangles) {
        for (uint32_t& corner : tri) {
            int32_t i = 0;
            in.i32(i);
            // The vertex count is already known, so indices can be checked as they are read.
            // meshFromFileVertices relies on it: with 3 vertices, 0 to 2 are accepted.
            if (i < 0 || i >= vertexCount) return failWith(error, where + ": triangle names a missing vertex");
            corner = uint32_t(i);
        }
    }
    std::string reason;
    if (!checkFileVertices(list, reason)) return failWith(error, where + ": " + reason);
    mesh = meshFromFileVertices(name, texture, list);
    return true;
}
}  // namespace

bool write_stm(const MapDocument& document, bool only_selected, std::string& bytes, std::string* error) {
    const std::vector<const Mesh*> meshes = exportedMeshes(document, only_selected);
    ByteWriter out;
    out.bytes().append(kMagic, sizeof kMagic);
    out.i32(int32_t(meshes.size()));
    FileVertexList list;
    for (const Mesh* m : meshes) {
        if (!buildFileVertexList(*m, list)) return failWith(error, m->name + ": triangle names a missing vertex");
        // Counts and indices are stored as signed 32-bit values, so this limit keeps the casts
        // below from turning negative.
        if (list.vertices.size() > kMaxCount || list.triangles.size() > kMaxCount)
            return failWith(error, m->name + ": too large for the file");
        out.fixedText(m->name, kNameBytes);
        out.i32(int32_t(list.vertices.size()));
        out.i32(int32_t(list.triangles.size()));
        out.fixedText(m->textureName, kTextureBytes);
        for (const FileVertex& v : list.vertices) out.f32(v.x), out.f32(v.y), out.f32(v.z), out.f32(v.s), out.f32(v.t);
        for (const std::array<uint32_t, 3>& tri : list.triangles)
            for (uint32_t corner : tri) out.i32(int32_t(corner));
    }
    bytes = std::move(out.bytes());
    return true;
}

bool read_stm(const std::string& bytes, std::vector<Mesh>& meshes, std::string* error) {
    meshes.clear();
    ByteReader in(bytes);
    char magic[4];
    if (!in.bytes(magic, 4) || std::memcmp(magic, kMagic, 4) != 0) return failWith(error, "not a static mesh file");
    int32_t count = 0;
    if (!in.i32(count)) return failWith(error, "mesh count missing");
    // Dividing the remaining bytes gives the most records that could fit even if all were empty:
    // with 1000 bytes left, 5 is accepted and 6 refused. The exact need of each record is checked
    // when it is read.
    if (count < 0 || size_t(count) > in.remaining() / kRecordHeaderBytes)
        return failWith(error, "mesh count " + std::to_string(count) + " does not fit the file");
    std::vector<Mesh> read;
    // The reference from emplace_back stays valid during the call, as readRecord does not touch
    // the vector. Bytes after the last record are ignored.
    for (int32_t i = 0; i < count; ++i)
        if (!readRecord(in, i, read.emplace_back(), error)) return false;
    meshes = std::move(read);
    return true;
}

bool export_stm(const MapDocument& document, const std::string& path, bool only_selected, std::string* error) {
    return exportMeshFile(write_stm, document, path, only_selected, error);
}

bool import_stm(MapDocument& document, const std::string& path, std::string* error) {
    return importMeshFile(read_stm, document, path, error);
}

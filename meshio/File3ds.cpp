/*
 * Turns map meshes into a tree of length-prefixed chunks and back. Writing flattens each mesh to a
 * file vertex list, then nests scoped chunk writers whose destructors fill in the lengths. Reading
 * walks the chunks through one shared byte reader: an outer loop opens the main and editor chunks
 * and hands named objects to a helper, which lets an object reader gather points, texture vertices
 * and faces before a mesh is built. After handling a chunk the loops seek to its end, which skips
 * whatever was not read. Results reach the caller only on success.
 */
#include "meshio/File3ds.h"

#include <cstdio>
#include <limits>
#include <vector>

#include "core/Console.h"
#include "meshio/ByteStream.h"
#include "meshio/FileVertexList.h"
#include "meshio/MeshFileIo.h"

namespace {
enum ChunkId : uint16_t {
    kMain = 0x4D4D,
    kVersion = 0x0002,
    kEditor = 0x3D3D,
    kMeshVersion = 0x3D3E,
    kNamedObject = 0x4000,
    kTriangleObject = 0x4100,
    kPointList = 0x4110,
    kFaceList = 0x4120,
    kTextureVertices = 0x4140,
    kLocalAxes = 0x4160,
    kObjectColour = 0x4165,
    kKeyframer = 0xB000,
    kKeyframerHeader = 0xB00A,
};
constexpr size_t kHeaderBytes = 6;
constexpr size_t kMaxCount = std::numeric_limits<uint16_t>::max();
constexpr uint16_t kFaceFlags = 7;

// ---- reading ----

struct Chunk {
    uint16_t id = 0;
    size_t start = 0;
    size_t end = 0;  // one past the body
};

std::string hexId(uint16_t id) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", id);
    return text;
}

// Reads the header at the reader's position; false, with no error, when no header fits before
// limit, and false with an error when the chunk claims more than its container holds.
bool readChunk(ByteReader& in, size_t limit, Chunk& chunk, std::string* error, bool& malformed) {
    malformed = false;
    // The subtraction is unsigned, so the position must not lie past limit; callers keep to this
    // by seeking to chunk ends already checked against the container. Up to five leftover bytes
    // count as a normal end.
    if (limit - in.position() < kHeaderBytes) return false;
    chunk.start = in.position();
    uint32_t length = 0;
    in.u16(chunk.id);
    in.u32(length);
    // The length includes the header. With a length of 0 the caller's seek to the chunk's end
    // would land on the same header again and the walk would not finish.
    if (length < kHeaderBytes || length > limit - chunk.start) {
        malformed = true;
        return failWith(error, "chunk " + hexId(chunk.id) + " at byte " + std::to_string(chunk.start) +
                                   " runs past its container");
    }
    chunk.end = chunk.start + length;
    return true;
}

// Holds the state of one triangle object. Point and texture vertex lists fill different fields of
// the same vertices, so whichever comes first sizes the array and the other must agree. The byte
// reader is borrowed and shares its position with the caller.
struct ObjectReader {
    ObjectReader(ByteReader& reader, std::string* reason) : in(reader), error(reason) {}

    ByteReader& in;
    std::string* error;
    FileVertexList list;
    size_t vertexCount = 0;  // fixed by the first of point and texture vertex list
    bool haveVertices = false, havePoints = false, haveFaces = false, dropped = false;

    bool fail(const Chunk& chunk, const std::string& what) {
        return failWith(error, "chunk " + hexId(chunk.id) + " at byte " + std::to_string(chunk.start) + ": " + what);
    }

    // A list's count and its entries must all lie inside the list's own chunk.
    bool readCount(const Chunk& chunk, size_t entryBytes, uint16_t& count) {
        // Ten points of 12 bytes need 120 bytes after the two-byte count, so their chunk is at
        // least 128 bytes long with its header. Because this is settled here, the list loops can
        // ignore the results of their reads.
        return chunk.end - in.position() >= 2 && in.u16(count) &&
               size_t(count) * entryBytes <= chunk.end - in.position();
    }

    // The shared count rule of the point and texture vertex lists.
    bool takeCount(const Chunk& chunk, size_t entryBytes, uint16_t& count) {
        if (!readCount(chunk, entryBytes, count)) return fail(chunk, "list runs past its chunk");
        if (haveVertices && count != vertexCount) {
            consolePrint("NUM VERTS DONT MATCH NUM UVS\n");
            // A mismatch costs the object, not the file: returning true with dropped set makes the
            // callers leave the body alone and the walk go on.
            dropped = true;
            return true;
        }
        // Fields that no list fills stay 0, as s and t do in an object without texture vertices. A
        // later list must not assign again, or it would wipe the values already read.
        if (!haveVertices) list.vertices.assign(count, FileVertex{});
        haveVertices = true;
        vertexCount = count;
        return true;
    }

    bool readPoints(const Chunk& chunk) {
        uint16_t count = 0;
        if (!takeCount(chunk, 12, count)) return false;
        if (dropped) return true;
        for (FileVertex& v : list.vertices) in.f32(v.x), in.f32(v.y), in.f32(v.z);
        havePoints = true;
        return true;
    }

    bool readTextureVertices(const Chunk& chunk) {
        uint16_t count = 0;
        if (!takeCount(chunk, 8, count)) return false;
        if (dropped) return true;
        for (FileVertex& v : list.vertices) in.f32(v.s), in.f32(v.t);
        return true;
    }

    // Face indices are checked once the object is complete: the point list may follow the faces.
    bool readFaces(const Chunk& chunk) {
        uint16_t count = 0;
        if (!readCount(chunk, 8, count)) return fail(chunk, "face list runs past its chunk");
        list.triangles.resize(count);
        for (std::array<uint32_t, 3>& tri : list.triangles) {
            uint16_t index = 0, flags = 0;
            for (uint32_t& corner : tri) in.u16(index), corner = index;
            in.u16(flags);
        }
        haveFaces = true;
        return true;
    }

    bool read(const Chunk& object) {
        Chunk chunk;
        bool malformed = false;
        while (readChunk(in, object.end, chunk, error, malformed)) {
            bool ok = true;
            // A dropped object's lists are no longer parsed, but its chunk headers still are, so
            // one that overruns its container still refuses the file.
            if (!dropped) {
                if (chunk.id == kPointList) ok = readPoints(chunk);
                else if (chunk.id == kTextureVertices) ok = readTextureVertices(chunk);
                else if (chunk.id == kFaceList) ok = readFaces(chunk);
            }
            if (!ok) return false;
            in.seek(chunk.end);
        }
        return !malformed;
    }
};

bool readNamedObject(ByteReader& in, const Chunk& object, std::vector<Mesh>& meshes, std::string* error) {
    std::string name;
    // The name has no stored length: it runs to a zero byte that must lie inside the object's
    // chunk, and the sub-chunks begin right after that byte.
    for (uint8_t c = 1;;) {
        if (in.position() >= object.end || !in.u8(c))
            return failWith(error, "object name at byte " + std::to_string(object.start) + " has no end");
        if (c == 0) break;
        name.push_back(char(c));
    }
    Chunk chunk;
    bool malformed = false;
    while (readChunk(in, object.end, chunk, error, malformed)) {
        if (chunk.id == kTriangleObject) {
            ObjectReader reader(in, error);
            if (!reader.read(chunk)) return false;
            if (!reader.dropped && reader.havePoints && reader.haveFaces && !reader.list.triangles.empty()) {
                // meshFromFileVertices indexes the vertices without a check, so this test has to
                // come first. With 4 points, corner 3 passes and corner 4 refuses the file.
                for (const std::array<uint32_t, 3>& tri : reader.list.triangles)
                    for (uint32_t corner : tri)
                        if (corner >= reader.vertexCount)
                            return failWith(error, "object '" + name + "': face names a missing point");
                std::string reason;
                if (!checkFileVertices(reader.list, reason)) return failWith(error, "object '" + name + "': " + reason);
                meshes.push_back(meshFromFileVertices(name, "", reader.list));
            }
        }
        in.seek(chunk.end);
    }
    return !malformed;
}

// ---- writing ----

// Writes a chunk header with a zero length and patches the length once the body is written.
class ChunkWriter {
public:
    ChunkWriter(ByteWriter& out, uint16_t id) : out_(out), start_(out.size()) {
        out_.u16(id);
        out_.u32(0);
    }
    // The length field sits two bytes after the start, behind the id. It covers everything written
    // since then, nested chunks included, so a writer must be destroyed before a sibling chunk
    // begins.
    ~ChunkWriter() { out_.patchU32(start_ + 2, uint32_t(out_.size() - start_)); }

private:
    ByteWriter& out_;
    size_t start_;
};

// The inner braces end each sibling chunk before the next starts; the faces close together with
// their parents, innermost first, because locals are destroyed in reverse order. For one triangle
// with three vertices the sub-chunks take 44, 32, 54, 7 and 16 bytes, which makes the triangle
// object 159 bytes long with its own header.
void writeObject(ByteWriter& out, const Mesh& mesh, const FileVertexList& list) {
    ChunkWriter object(out, kNamedObject);
    out.bytes().append(mesh.name).push_back('\0');
    ChunkWriter triangles(out, kTriangleObject);
    {
        ChunkWriter points(out, kPointList);
        out.u16(uint16_t(list.vertices.size()));
        for (const FileVertex& v : list.vertices) out.f32(v.x), out.f32(v.y), out.f32(v.z);
    }
    {
        ChunkWriter uvs(out, kTextureVertices);
        out.u16(uint16_t(list.vertices.size()));
        for (const FileVertex& v : list.vertices) out.f32(v.s), out.f32(v.t);
    }
    {
        ChunkWriter axes(out, kLocalAxes);
        const float rows[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
        for (float f : rows) out.f32(f);
    }
    {
        ChunkWriter colour(out, kObjectColour);
        out.u8(0);
    }
    ChunkWriter faces(out, kFaceList);
    // write_3ds has already refused counts above 65535, so neither the counts nor the corners lose
    // bits in these casts.
    out.u16(uint16_t(list.triangles.size()));
    for (const std::array<uint32_t, 3>& tri : list.triangles) {
        for (uint32_t corner : tri) out.u16(uint16_t(corner));
        out.u16(kFaceFlags);
    }
}
}  // namespace

bool write_3ds(const MapDocument& document, bool only_selected, std::string& bytes, std::string* error) {
    ByteWriter out;
    {
        ChunkWriter main(out, kMain);
        {
            ChunkWriter version(out, kVersion);
            out.i32(3);
        }
        {
            ChunkWriter editor(out, kEditor);
            {
                ChunkWriter meshVersion(out, kMeshVersion);
                out.i32(3);
            }
            FileVertexList list;
            for (const Mesh* m : exportedMeshes(document, only_selected)) {
                if (!buildFileVertexList(*m, list))
                    return failWith(error, m->name + ": triangle names a missing vertex");
                if (list.vertices.size() > kMaxCount || list.triangles.size() > kMaxCount)
                    return failWith(error, m->name + ": more than 65535 vertices or triangles");
                writeObject(out, *m, list);
            }
        }
        ChunkWriter keyframer(out, kKeyframer);
        ChunkWriter header(out, kKeyframerHeader);
        out.u16(5);
        out.bytes().append("DD").push_back('\0');
        out.i32(30);
    }
    // The block has ended, so the main chunk's length is patched before the buffer is moved out. A
    // failure return above leaves bytes as it was.
    bytes = std::move(out.bytes());
    return true;
}

bool read_3ds(const std::string& bytes, std::vector<Mesh>& meshes, std::string* error) {
    meshes.clear();
    std::vector<Mesh> read;
    ByteReader in(bytes);
    // The main and editor chunks hold their sub-chunks directly: the ends of the open ones, innermost
    // last, bound what their sub-chunks may claim (a list, not recursion: nesting depth is the file's).
    std::vector<size_t> containerEnds{in.size()};
    // Suppose a 100-byte main chunk fills the file: the list becomes 100, 100. Its 10-byte version
    // chunk is skipped up to byte 16, and a 50-byte editor chunk there adds 66 as the innermost
    // bound.
    while (!containerEnds.empty()) {
        Chunk chunk;
        bool malformed = false;
        if (!readChunk(in, containerEnds.back(), chunk, error, malformed)) {
            if (malformed) return false;
            in.seek(containerEnds.back());
            containerEnds.pop_back();
            continue;
        }
        if (chunk.id == kMain || chunk.id == kEditor) {
            // There is no seek here, because the reader already stands at the body, where the
            // first sub-chunk starts.
            containerEnds.push_back(chunk.end);
            continue;
        }
        if (chunk.id == kNamedObject && !readNamedObject(in, chunk, read, error)) return false;
        in.seek(chunk.end);
    }
    meshes = std::move(read);
    return true;
}

bool export_3ds(const MapDocument& document, const std::string& path, bool only_selected, std::string* error) {
    return exportMeshFile(write_3ds, document, path, only_selected, error);
}

bool import_3ds(MapDocument& document, const std::string& path, std::string* error) {
    return importMeshFile(read_3ds, document, path, error);
}

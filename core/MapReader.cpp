// Map file reader. It scans a buffer with the same primitives a character reader would use
// (skip to a character, scan for the first of several, read up to a character), so unknown text
// between tokens is skipped the same way, and every loop stops at the end of the input.
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/BrushGeometry.h"
#include "core/Console.h"
#include "core/MapDocument.h"

namespace {

constexpr size_t kMaxFacesPerBrush = 100;
constexpr size_t kMaxLineRest = 1023;
constexpr size_t kMaxHeaderLine = 255;
constexpr float kMaxCoordinate = 1.0e6f;  // beyond this no tool or the compiler can work
constexpr uint32_t kMaxMeshVertices = 1u << 22;
constexpr uint32_t kMaxMeshTriangles = 1u << 22;
constexpr size_t kMinVertexText = 7;     // "(0 0 0)"
constexpr size_t kMinTriangleText = 19;  // "(0 0 0 0 0 0 0 0 0)"
constexpr size_t kMinPatchPointText = 11;

class Scanner {
public:
    explicit Scanner(const std::string& text) : text_(text), pos_(0) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    size_t position() const { return pos_; }
    void seek(size_t p) { pos_ = p; }
    size_t remaining() const { return text_.size() - pos_; }

    // Reads up to and including c; false at the end.
    bool skipTo(char c) {
        size_t p = text_.find(c, pos_);
        if (p == std::string::npos) {
            pos_ = text_.size();
            return false;
        }
        pos_ = p + 1;
        return true;
    }
    // Reads up to and including the first of the characters; returns it, or 0 at the end.
    char scanFor(const char* set) {
        size_t p = text_.find_first_of(set, pos_);
        if (p == std::string::npos) {
            pos_ = text_.size();
            return 0;
        }
        pos_ = p + 1;
        return text_[p];
    }
    // Reads characters up to c (consumed, not stored); keeps at most limit of them.
    bool readUntil(char c, std::string& out, size_t limit, bool& cut) {
        size_t p = text_.find(c, pos_);
        size_t end = p == std::string::npos ? text_.size() : p;
        size_t n = end - pos_;
        cut = n > limit;
        out.assign(text_, pos_, std::min(n, limit));
        pos_ = p == std::string::npos ? text_.size() : p + 1;
        return p != std::string::npos;
    }
    // The rest of the current line without its line break.
    std::string readLine(size_t limit, bool* cut = nullptr) {
        std::string line;
        bool wasCut = false;
        readUntil('\n', line, limit, wasCut);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (cut) *cut = wasCut;
        return line;
    }
    // "%f": skips white space, then reads what strtof would. The common decimal form goes through
    // from_chars, which is several times faster; anything it does not take falls back to strtof.
    bool readFloat(float& out) {
        const char* s = text_.c_str();
        size_t p = pos_;
        while (p < text_.size() && std::isspace(static_cast<unsigned char>(s[p]))) ++p;
        const char* first = s + p;
        const char* last = s + text_.size();
        if (first < last && *first != '+') {
            float v = 0.0f;
            auto res = std::from_chars(first, last, v);
            if (res.ec == std::errc() && !(res.ptr < last && (*res.ptr == 'x' || *res.ptr == 'X'))) {
                pos_ = static_cast<size_t>(res.ptr - s);
                out = v;
                return true;
            }
        }
        char* end = nullptr;
        float v = std::strtof(first, &end);
        if (end == first) return false;
        pos_ = static_cast<size_t>(end - s);
        out = v;
        return true;
    }
    bool readInt(long& out) {
        const char* start = text_.c_str() + pos_;
        char* end = nullptr;
        errno = 0;
        long v = std::strtol(start, &end, 10);
        if (end == start) return false;
        pos_ += static_cast<size_t>(end - start);
        out = v;
        return true;
    }
    // Reads up to count floats; stops at the first that does not read, leaving the rest unchanged.
    int readFloats(float* out, int count) {
        for (int i = 0; i < count; ++i)
            if (!readFloat(out[i])) return i;
        return count;
    }
    // "%s": skips white space, reads a word.
    std::string readWord(size_t limit, bool& cut) {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        size_t start = pos_;
        while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        cut = pos_ - start > limit;
        return text_.substr(start, std::min(pos_ - start, limit));
    }

private:
    const std::string& text_;
    size_t pos_;
};

bool validCoordinate(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate; }
bool validPoint(const Vector3& p) { return validCoordinate(p.x) && validCoordinate(p.y) && validCoordinate(p.z); }

class MapReader {
public:
    MapReader(MapDocument& doc, const std::string& text) : doc_(doc), in_(text), length_(static_cast<long>(text.size())) {}

    bool run() {
        report(0);
        bool refusedAnnounced = false;
        while (!in_.atEnd()) {
            Entity entity;
            if (!readEntity(entity)) break;
            if (doc_.entities.size() >= MapDocument::kMaxEntities) {
                if (!refusedAnnounced)
                    consolePrint("Map has more than %zu entities; the rest are not read\n", MapDocument::kMaxEntities);
                refusedAnnounced = true;
            } else {
                doc_.entities.push_back(std::move(entity));
            }
            report(static_cast<long>(in_.position()));
        }
        report(0);
        return true;
    }

private:
    void report(long position) {
        if (doc_.progress) doc_.progress(position, length_);
    }

    void warnCut(const char* what, const std::string& kept) {
        consolePrint("Map: %s cut to %zu characters: %.40s...\n", what, kept.size(), kept.c_str());
    }

    // false when the file ended before the entity was complete.
    bool readEntity(Entity& e) {
        if (!in_.skipTo('{')) return false;
        for (;;) {
            char c = in_.scanFor("{\"}");
            if (c == 0) return false;
            if (c == '}') return true;
            if (c == '"') {
                std::string key, value;
                bool keyCut = false, valueCut = false;
                if (!in_.readUntil('"', key, KeyValue::kMaxLength, keyCut)) return false;
                if (!in_.skipTo('"')) return false;
                if (!in_.readUntil('"', value, KeyValue::kMaxLength, valueCut)) return false;
                if (keyCut) warnCut("key", key);
                if (valueCut) warnCut("value", value);
                if (!e.setKey(key, value) && !keysAnnounced_) {
                    consolePrint("Map: entity has more than %zu keys; key \"%.64s\" dropped\n", Entity::kMaxKeys,
                                 key.c_str());
                    keysAnnounced_ = true;
                }
                continue;
            }
            // A nested block: its kind is told by the first of "(", "p" or "m".
            report(static_cast<long>(in_.position()));
            size_t mark = in_.position();
            // A "}" before any of them is an empty block; without this check the scan would run
            // into the next block or entity and misread it.
            char kind = in_.scanFor("(pm}");
            if (kind == '}') continue;
            in_.seek(mark);
            if (kind == '(') readBrush(e);
            else if (kind == 'p') readPatch(e);
            else if (kind == 'm') readMesh(e);
            else return false;
        }
    }

    void readBrush(Entity& e) {
        std::vector<PlaneDef> planes;
        bool tooMany = false, badPoint = false;
        for (;;) {
            char c = in_.scanFor("(}");
            if (c != '(') break;
            PlaneDef p;
            float v[4] = {0, 0, 0, 0};
            in_.readFloats(v, 3);
            p.p[0] = {v[0], v[1], v[2]};
            in_.skipTo('(');
            v[0] = v[1] = v[2] = 0;
            in_.readFloats(v, 3);
            p.p[1] = {v[0], v[1], v[2]};
            in_.skipTo('(');
            v[0] = v[1] = v[2] = 0;
            in_.readFloats(v, 3);
            p.p[2] = {v[0], v[1], v[2]};
            in_.skipTo(')');
            bool cut = false;
            p.texture.textureName = in_.readWord(TextureInfo::kMaxNameLength, cut);
            if (cut) warnCut("texture name", p.texture.textureName);
            float u[4] = {0, 0, 0, 0}, w[4] = {0, 0, 0, 0};
            in_.skipTo('[');
            in_.readFloats(u, 4);
            in_.skipTo('[');
            in_.readFloats(w, 4);
            p.texture.uOffset = u[3];
            p.texture.vOffset = w[3];
            // Adding zero turns -0 into +0: the sign of a zero must not steer the axes derived from it,
            // or a map saved twice would differ in the signs of its zero axis components.
            p.texture.projectionNormal =
                cross(Vector3{u[0], u[1], u[2]}, Vector3{w[0], w[1], w[2]}) + Vector3{0.0f, 0.0f, 0.0f};
            in_.skipTo(']');
            float r[3] = {0, 0, 0};
            in_.readFloats(r, 3);
            p.texture.rotation = r[0];
            p.texture.uScale = r[1];
            p.texture.vScale = r[2];
            readFlagsAndSurface(p.texture);
            if (!validPoint(p.p[0]) || !validPoint(p.p[1]) || !validPoint(p.p[2])) badPoint = true;
            if (planes.size() >= kMaxFacesPerBrush) tooMany = true;
            else planes.push_back(std::move(p));
            if (in_.atEnd()) break;
        }
        if (tooMany) consolePrint("Map: brush with more than %zu faces; the rest are dropped\n", kMaxFacesPerBrush);
        if (badPoint) {
            consolePrint("Map: brush with invalid or enormous coordinates dropped\n");
            return;
        }
        for (PlaneDef& p : planes) p.normal = planeNormalFromPoints(p.p[0], p.p[1], p.p[2]);
        Brush b;
        buildBrush(b, planes);
        // Axes follow from the projection normal; deriving them now keeps a document that is saved
        // without resolving its textures (command-line tools) faithful to the file.
        b.projectTextures();
        b.colour = randomBrushColour();
        e.brushes.push_back(std::move(b));
    }

    void readFlagsAndSurface(TextureInfo& t) {
        bool cut = false;
        std::string rest = in_.readLine(kMaxLineRest, &cut);
        t.flags = 0;
        t.surface.clear();
        if (cut || rest.size() > TextureInfo::kMaxSurfaceLength) return;
        char* end = nullptr;
        long flags = std::strtol(rest.c_str(), &end, 10);
        if (end == rest.c_str()) return;
        t.flags = static_cast<int32_t>(flags);
        size_t q1 = rest.find('"');
        if (q1 == std::string::npos) return;
        size_t q2 = rest.find('"', q1 + 1);
        if (q2 == std::string::npos) return;
        t.surface = rest.substr(q1 + 1, q2 - q1 - 1);
    }

    // Reads a header line after a keyword: skip to the letter, the rest of the line, then "{" line.
    void skipBlockEnd() {
        in_.skipTo('}');
        in_.skipTo('}');
    }

    void readPatch(Entity& e) {
        in_.skipTo('p');
        std::string header = in_.readLine(kMaxHeaderLine);
        in_.skipTo('{');
        in_.readLine(kMaxHeaderLine);
        bool cut = false;
        std::string texture = in_.readLine(TextureInfo::kMaxNameLength, &cut);
        if (cut) warnCut("patch texture name", texture);
        in_.skipTo('(');
        long counts[5] = {0, 0, 0, 0, 0};
        for (long& c : counts)
            if (!in_.readInt(c)) break;
        in_.skipTo(')');
        const long rows = counts[0], columns = counts[1];
        if (rows < 1 || columns < 1 || rows > Patch::kMaxGrid || columns > Patch::kMaxGrid ||
            static_cast<size_t>(rows * columns) * kMinPatchPointText > in_.remaining()) {
            consolePrint("Map: patch with grid %ld x %ld refused\n", rows, columns);
            skipBlockEnd();
            return;
        }
        Patch patch;
        patch.rows = static_cast<int>(rows);
        patch.columns = static_cast<int>(columns);
        patch.textureName = texture;
        patch.points.resize(static_cast<size_t>(rows * columns));
        bool badPoint = false;
        in_.skipTo('(');
        for (long r = 0; r < rows; ++r) {
            in_.skipTo('(');
            for (long k = 0; k < columns; ++k) {
                in_.skipTo('(');
                float v[5] = {0, 0, 0, 0, 0};
                in_.readFloats(v, 5);
                PatchPoint& pt = patch.at(static_cast<int>(r), static_cast<int>(k));
                pt.x = v[0]; pt.y = v[1]; pt.z = v[2]; pt.s = v[3]; pt.t = v[4];
                if (!validPoint(pt.position())) badPoint = true;
                in_.skipTo(')');
            }
            in_.skipTo(')');
        }
        in_.skipTo(')');
        skipBlockEnd();
        if (badPoint) {
            consolePrint("Map: patch with invalid or enormous coordinates dropped\n");
            return;
        }
        // Even or too small grids have no well-defined pieces; they are refused rather than guessed at.
        if (!patch.isValidGrid()) {
            consolePrint("Map: patch with grid %ld x %ld refused (rows and columns must be odd and at least 3)\n",
                         rows, columns);
            return;
        }
        patch.colour = randomPatchColour();
        e.addPatch(patch);
    }

    void readMesh(Entity& e) {
        in_.skipTo('m');
        in_.readLine(kMaxHeaderLine);
        in_.skipTo('{');
        in_.readLine(kMaxHeaderLine);
        Mesh mesh;
        bool cut = false;
        mesh.name = in_.readLine(Mesh::kMaxNameLength, &cut);
        if (cut) warnCut("mesh name", mesh.name);
        mesh.textureName = in_.readLine(Mesh::kMaxTextureLength, &cut);
        if (cut) warnCut("mesh texture name", mesh.textureName);
        in_.skipTo('(');
        long counts[2] = {0, 0};
        for (long& c : counts)
            if (!in_.readInt(c)) break;
        in_.skipTo(')');
        const long nv = counts[0], nt = counts[1];
        if (nv < 0 || nt < 0 || nv > static_cast<long>(kMaxMeshVertices) || nt > static_cast<long>(kMaxMeshTriangles) ||
            static_cast<size_t>(nv) * kMinVertexText + static_cast<size_t>(nt) * kMinTriangleText > in_.remaining()) {
            consolePrint("Map: mesh \"%s\" with %ld vertices and %ld triangles refused\n", mesh.name.c_str(), nv, nt);
            skipBlockEnd();
            return;
        }
        mesh.vertices.resize(static_cast<size_t>(nv));
        bool badPoint = false;
        for (MeshVertex& v : mesh.vertices) {
            in_.skipTo('(');
            float p[3] = {0, 0, 0};
            in_.readFloats(p, 3);
            v.position = {p[0], p[1], p[2]};
            if (!validPoint(v.position)) badPoint = true;
            in_.skipTo(')');
        }
        mesh.triangles.reserve(static_cast<size_t>(nt));
        long dropped = 0;
        for (long i = 0; i < nt; ++i) {
            in_.skipTo('(');
            long idx[3] = {0, 0, 0};
            int got = 0;
            for (long& x : idx) {
                if (!in_.readInt(x)) break;
                ++got;
            }
            float st[6] = {0, 0, 0, 0, 0, 0};
            if (got == 3) in_.readFloats(st, 6);
            in_.skipTo(')');
            bool inRange = true;
            for (long x : idx)
                if (x < 0 || x >= nv) inRange = false;
            if (!inRange) {
                ++dropped;
                continue;
            }
            MeshTriangle t;
            for (int c = 0; c < 3; ++c) {
                t.v[c] = static_cast<uint32_t>(idx[c]);
                t.st[c] = {st[2 * c], st[2 * c + 1]};
            }
            mesh.triangles.push_back(t);
        }
        skipBlockEnd();
        if (badPoint) {
            consolePrint("Map: mesh \"%s\" with invalid or enormous coordinates dropped\n", mesh.name.c_str());
            return;
        }
        if (dropped)
            consolePrint("Map: mesh \"%s\": %ld triangles with vertex indices outside the vertex list dropped\n",
                         mesh.name.c_str(), dropped);
        mesh.computeBounds();
        mesh.computeNormals();
        mesh.rebuildEdges();
        mesh.colour = randomMeshColour();
        e.addMesh(mesh);
    }

    MapDocument& doc_;
    Scanner in_;
    long length_;
    bool keysAnnounced_ = false;
};

}  // namespace

bool MapDocument::loadFromText(const std::string& text) {
    MapReader reader(*this, text);
    return reader.run();
}

bool MapDocument::load(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream buffer;
    buffer << file.rdbuf();
    if (file.bad()) return false;
    return loadFromText(buffer.str());
}

// Map file reader. It scans a buffer with the same primitives a character reader would use
// (skip to a character, scan for the first of several, read up to a character), so unknown text
// between tokens is skipped the same way, and every loop stops at the end of the input.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <span>
#include <sstream>
#include <string_view>
#include <thread>

#include "core/BrushGeometry.h"
#include "core/Console.h"
#include "core/FaceLine.h"
#include "core/MapDocument.h"
#include "core/MapFile.h"
#include "core/NumberText.h"

namespace {

constexpr size_t kMaxFacesPerBrush = 100;
constexpr size_t kMaxHeaderLine = 255;
constexpr float kMaxCoordinate = 1.0e6f;  // beyond this no tool or the compiler can work
constexpr uint32_t kMaxMeshVertices = 1u << 22;
constexpr uint32_t kMaxMeshTriangles = 1u << 22;
constexpr size_t kMinVertexText = 7;     // "(0 0 0)"
constexpr size_t kMinTriangleText = 19;  // "(0 0 0 0 0 0 0 0 0)"
constexpr size_t kMinPatchPointText = 11;

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text), pos_(0) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    size_t position() const { return pos_; }
    void seek(size_t p) { pos_ = p; }
    size_t remaining() const { return text_.size() - pos_; }
    std::string_view text() const { return text_; }
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }

    // Reads up to and including c; false at the end.
    bool skipTo(char c) {
        size_t p = text_.find(c, pos_);
        if (p == std::string_view::npos) {
            pos_ = text_.size();
            return false;
        }
        pos_ = p + 1;
        return true;
    }
    // Reads up to and including the first of the characters; returns it, or 0 at the end. With
    // comments, "//" up to the end of its line is passed over.
    // Reads up to and including the first of the characters; returns it, or 0 at the end. With
    // comments, "//" up to the end of its line is passed over (the set must then hold '/').
    char scanFor(const char* set, bool comments = false) {
        for (;;) {
            const size_t p = text_.find_first_of(set, pos_);
            if (p == std::string_view::npos) {
                pos_ = text_.size();
                return 0;
            }
            pos_ = p + 1;
            if (comments && text_[p] == '/') {
                if (pos_ < text_.size() && text_[pos_] == '/') skipLine();
                continue;
            }
            return text_[p];
        }
    }
    // Past the next line break.
    void skipLine() {
        size_t p = text_.find('\n', pos_);
        pos_ = p == std::string_view::npos ? text_.size() : p + 1;
    }
    // Passes white space, line breaks included.
    void skipSpace() {
        while (pos_ < text_.size() && isMapSpace(text_[pos_])) ++pos_;
    }
    // Reads characters up to c (consumed, not stored); keeps at most limit of them.
    bool readUntil(char c, std::string& out, size_t limit, bool& cut) {
        size_t p = text_.find(c, pos_);
        size_t end = p == std::string_view::npos ? text_.size() : p;
        size_t n = end - pos_;
        cut = n > limit;
        out.assign(text_.substr(pos_, std::min(n, limit)));
        pos_ = p == std::string_view::npos ? text_.size() : p + 1;
        return p != std::string_view::npos;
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
    // "%f" and "%d": skip white space, then read a number.
    template <class T>
    bool readNumberHere(T& out) {
        skipSpace();
        const char* end = readNumber(text_.data() + pos_, text_.data() + text_.size(), out);
        if (!end) return false;
        pos_ = static_cast<size_t>(end - text_.data());
        return true;
    }
    bool readFloat(float& out) { return readNumberHere(out); }
    bool readInt(long& out) { return readNumberHere(out); }
    // Reads up to count floats; stops at the first that does not read, leaving the rest unchanged.
    int readFloats(float* out, int count) {
        for (int i = 0; i < count; ++i)
            if (!readFloat(out[i])) return i;
        return count;
    }

private:
    std::string_view text_;
    size_t pos_;
};

// Line numbers of positions, counted forward from the last position asked about.
class LineCounter {
public:
    explicit LineCounter(std::string_view text) : text_(text) {}
    size_t lineAt(size_t pos) {
        if (pos < pos_) {
            pos_ = 0;
            line_ = 1;
        }
        pos = std::min(pos, text_.size());
        line_ += static_cast<size_t>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                                text_.begin() + static_cast<std::ptrdiff_t>(pos), '\n'));
        pos_ = pos;
        return line_;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
    size_t line_ = 1;
};

// The first byte no map file holds (NUL and control characters other than white space and the
// old end-of-file mark), or npos.
// Written without branches so that a block of bytes can be tested many at a time.
bool foreignByte(unsigned char c) {
    return ((c < 0x20) & (c != '\t') & (c != '\n') & (c != '\r') & (c != '\v') & (c != '\f') & (c != 0x1a)) |
           (c == 0x7f);
}
size_t firstForeignByte(std::string_view text) {
    // Whole blocks first; only a block with such a byte is searched.
    constexpr size_t kBlock = 64;
    size_t i = 0;
    for (; i + kBlock <= text.size(); i += kBlock) {
        unsigned char any = 0;
        for (size_t k = 0; k < kBlock; ++k)
            any |= static_cast<unsigned char>(foreignByte(static_cast<unsigned char>(text[i + k])));
        if (any) break;
    }
    for (; i < text.size(); ++i)
        if (foreignByte(static_cast<unsigned char>(text[i]))) return i;
    return std::string_view::npos;
}

// The end of the block whose "{" is just before pos: the position after its matching "}", or
// npos when the text ends first.
size_t blockEnd(std::string_view text, size_t pos) {
    int depth = 1;
    for (size_t i = pos; i < text.size(); ++i) {
        if (text[i] == '{') ++depth;
        else if (text[i] == '}' && --depth == 0) return i + 1;
    }
    return std::string_view::npos;
}

bool validCoordinate(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate; }
bool validPoint(const Vector3& p) { return validCoordinate(p.x) && validCoordinate(p.y) && validCoordinate(p.z); }

// Runs work(0) here and work(1) .. work(threads - 1) on threads of their own, and waits for all.
template <class Work>
void onThreads(unsigned threads, Work&& work) {
    std::vector<std::thread> pool;
    for (unsigned w = 1; w < threads; ++w) pool.emplace_back([&work, w] { work(w); });
    work(0u);
    for (std::thread& t : pool) t.join();
}

constexpr size_t kAheadChunk = 256 * 1024;  // text per task of the parse ahead

// Face lines parsed on all cores before the reading pass: every line whose first character other
// than a blank is "(". The reading pass takes the result of a face line that starts where one of
// these does and parses any other itself, so what it reads is the same either way; it goes
// through the file once, in order, and so asks for ever later starts.
class FaceLinesAhead {
public:
    void parse(std::string_view text, unsigned workers) {
        if (workers <= 1 || text.size() < 2 * kAheadChunk) return;
        std::vector<size_t> bounds{0};  // each after a line break
        for (size_t at = kAheadChunk; at < text.size(); at += kAheadChunk) {
            const size_t b = text.find('\n', std::max(at, bounds.back()));
            if (b == std::string_view::npos) break;
            bounds.push_back(b + 1);
        }
        bounds.push_back(text.size());
        chunks_.resize(bounds.size() - 1);
        std::atomic<size_t> next{0};
        onThreads(static_cast<unsigned>(std::min<size_t>(workers, chunks_.size())), [&](unsigned) {
            for (size_t c; (c = next.fetch_add(1)) < chunks_.size();) parseChunk(text, bounds[c], bounds[c + 1], chunks_[c]);
        });
    }

    // The line starting at start, or nullptr when none was parsed there.
    FaceLinePlane* find(size_t start) {
        for (; chunk_ < chunks_.size(); ++chunk_, index_ = 0) {
            std::vector<Line>& lines = chunks_[chunk_];
            while (index_ < lines.size() && lines[index_].start < start) ++index_;
            if (index_ < lines.size()) return lines[index_].start == start ? &lines[index_].read : nullptr;
        }
        return nullptr;
    }

    void clear() {
        chunks_.clear();
        chunk_ = index_ = 0;
    }

private:
    struct Line {
        size_t start;
        FaceLinePlane read;
    };

    static void parseChunk(std::string_view text, size_t from, size_t to, std::vector<Line>& out) {
        for (size_t p = from; p < to;) {
            size_t q = p;
            while (q < to && text[q] != '\n' && isMapSpace(text[q])) ++q;
            size_t end = text.find('\n', q);
            if (end == std::string_view::npos) end = text.size();
            if (q < end && text[q] == '(') out.push_back({q, readFaceLinePlane(text.substr(q, end - q))});
            p = end + 1;
        }
    }

    std::vector<std::vector<Line>> chunks_;
    size_t chunk_ = 0, index_ = 0;
};

// A brush whose planes are read and whose faces are still to be built; its planes are a run of
// the reader's one list of planes.
struct PendingBrush {
    size_t entity;
    size_t brush;
    size_t firstPlane;
    size_t planeCount;
};
constexpr size_t kBrushesPerTask = 64;

class MapReader {
public:
    MapReader(MapDocument& doc, std::string_view text, unsigned threads)
        : doc_(doc), text_(text), in_(text), lines_(text), length_(static_cast<long>(text.size())), threads_(threads) {}

    MapLoadResult run() {
        MapLoadResult result;
        const size_t foreign = firstForeignByte(text_);
        if (foreign != std::string_view::npos) {
            result.status = MapLoadResult::Status::NotAMap;
            result.problem = MapLoadResult::Problem::ForeignByte;
            result.line = result.lastLine = lines_.lineAt(foreign);
            result.value = static_cast<unsigned char>(text_[foreign]);
            return result;
        }
        report(0);
        ahead_.parse(text_, workers());
        size_t read = 0;
        for (;;) {
            // Only comments and white space may stand between entities.
            if (in_.scanFor("{/", true) != '{') break;
            const size_t entityStart = in_.position() - 1;
            Entity entity;
            entityBrushes_.clear();
            const size_t entityPlanes = planes_.size();
            if (!readEntity(entity)) {
                planes_.resize(entityPlanes);
                result.status = MapLoadResult::Status::Partial;
                result.problem = MapLoadResult::Problem::EndsInsideEntity;
                result.line = lines_.lineAt(entityStart);
                break;
            }
            ++read;
            if (doc_.entities.size() < MapDocument::kMaxEntities) {
                doc_.entities.push_back(std::move(entity));
                for (PendingBrush& b : entityBrushes_) {
                    b.entity = doc_.entities.size() - 1;
                    pending_.push_back(std::move(b));
                }
            } else {
                planes_.resize(entityPlanes);  // the entity is not kept
                if (result.problem != MapLoadResult::Problem::TooManyEntities) {
                    consolePrint("Map has more than %zu entities; the rest are not read\n", MapDocument::kMaxEntities);
                    result.status = MapLoadResult::Status::Partial;
                    result.problem = MapLoadResult::Problem::TooManyEntities;
                    result.line = lines_.lineAt(entityStart);
                }
            }
            report(static_cast<long>(in_.position()));
        }
        ahead_.clear();
        buildPendingBrushes();
        report(0);
        // Counting every line of a large map costs time; only a read that went wrong reports it.
        if (result.status != MapLoadResult::Status::Whole || read == 0) result.lastLine = lines_.lineAt(text_.size());
        if (read == 0) {
            // Nothing came of it, whatever the reason: the file is not taken for a map.
            result.status = MapLoadResult::Status::NotAMap;
            if (result.problem == MapLoadResult::Problem::None) result.problem = MapLoadResult::Problem::NoEntity;
        }
        return result;
    }

private:
    void report(long position) {
        if (doc_.progress) doc_.progress(position, length_);
    }

    void warnCut(const char* what, const std::string& kept) {
        consolePrint("Map: %s cut to %zu characters: %.40s...\n", what, kept.size(), kept.c_str());
    }

    size_t line() { return lines_.lineAt(in_.position()); }

    // false when the file ended before the entity was complete.
    bool readEntity(Entity& e) {
        for (;;) {
            char c = in_.scanFor("{\"}/", true);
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
            // A nested block: its kind is told by its first word ("(" a brush, "p..." a patch,
            // "m..." a mesh); "}" first is an empty block.
            report(static_cast<long>(in_.position()));
            for (;;) {
                in_.skipSpace();
                if (in_.text().substr(in_.position(), 2) != "//") break;
                in_.skipLine();
            }
            const char kind = in_.peek();
            if (kind == '\0') return false;
            if (kind == '}') {
                in_.skipTo('}');
                continue;
            }
            if (kind == 'p' || kind == 'm') {
                // Patches and meshes are read inside their own braces, so a damaged one cannot
                // take what follows with it.
                const size_t start = in_.position();
                const size_t end = blockEnd(text_, start);
                if (end == std::string_view::npos) return false;  // cut off inside the block
                Scanner block(text_.substr(0, end));
                block.seek(start);
                if (kind == 'p') readPatch(e, block, start);
                else readMesh(e, block);
                in_.seek(end);
                continue;
            }
            if (!readBrush(e)) return false;
        }
    }

    // Line by line: face lines, comments, and the closing "}". A line in no known form is dropped
    // with a console line; a "{" or a key where a face line should be means the block was never
    // closed, and the entity goes on from there. false when the file ends inside the block.
    bool readBrush(Entity& e) {
        const size_t firstPlane = planes_.size();
        bool tooMany = false, badPoint = false;
        bool closed = false;
        const size_t blockStart = in_.position();
        while (!in_.atEnd()) {
            in_.skipSpace();
            if (in_.atEnd()) break;
            const size_t start = in_.position();
            const char c = in_.peek();
            if (c == '}') {
                in_.seek(start + 1);
                closed = true;
                break;
            }
            if (c == '{' || c == '"') {
                consolePrint("Map: line %zu: brush from line %zu has no closing \"}\"\n", line(),
                             lines_.lineAt(blockStart));
                closed = true;
                break;
            }
            size_t end = text_.find('\n', start);
            if (end == std::string_view::npos) end = text_.size();
            std::string_view text = text_.substr(start, end - start);
            in_.seek(end);
            if (text.substr(0, 2) == "//") continue;
            FaceLinePlane* ahead = ahead_.find(start);
            FaceLinePlane read = ahead ? std::move(*ahead) : readFaceLinePlane(text);
            if (!read.ok) {
                consolePrint("Map: line %zu: face line in no known form dropped: %.60s\n", lines_.lineAt(start),
                             std::string(text).c_str());
                continue;
            }
            PlaneDef& p = read.plane;
            if (read.textureNameCut) warnCut("texture name", p.texture.textureName);
            if (!validPoint(p.p[0]) || !validPoint(p.p[1]) || !validPoint(p.p[2])) badPoint = true;
            if (planes_.size() - firstPlane >= kMaxFacesPerBrush) tooMany = true;
            else planes_.push_back(std::move(p));
        }
        if (!closed) return false;
        if (tooMany) consolePrint("Map: brush with more than %zu faces; the rest are dropped\n", kMaxFacesPerBrush);
        if (badPoint) {
            consolePrint("Map: brush with invalid or enormous coordinates dropped\n");
            planes_.resize(firstPlane);
            return true;
        }
        // The faces are built once the whole file is read, on all cores; the colour is drawn now,
        // in file order, so the document is the same as one built brush by brush.
        Brush b;
        b.colour = randomBrushColour();
        e.brushes.push_back(std::move(b));
        entityBrushes_.push_back({0, e.brushes.size() - 1, firstPlane, planes_.size() - firstPlane});
        return true;
    }

    void buildPending(const PendingBrush& p) {
        Brush& b = doc_.entities[p.entity].brushes[p.brush];
        buildBrush(b, std::span<const PlaneDef>(planes_).subspan(p.firstPlane, p.planeCount));
        // Axes follow from the projection normal; deriving them now keeps a document that is saved
        // without resolving its textures (command-line tools) faithful to the file.
        b.projectTextures();
    }

    unsigned workers() const { return threads_ ? threads_ : std::max(1u, std::thread::hardware_concurrency()); }

    void buildPendingBrushes() {
        const size_t count = pending_.size();
        const auto workers = static_cast<unsigned>(std::min<size_t>(this->workers(), count / kBrushesPerTask + 1));
        if (workers <= 1) {
            for (const PendingBrush& p : pending_) buildPending(p);
        } else {
            // Each brush is built into its own record; the document's lists do not change meanwhile.
            std::atomic<size_t> next{0};
            onThreads(workers, [&](unsigned) {
                for (size_t first; (first = next.fetch_add(kBrushesPerTask)) < count;)
                    for (size_t i = first; i < std::min(count, first + kBrushesPerTask); ++i)
                        buildPending(pending_[i]);
            });
        }
        pending_.clear();
        planes_.clear();
    }

    void readPatch(Entity& e, Scanner& in, size_t start) {
        const size_t lineNo = lines_.lineAt(start);
        in.skipTo('p');
        std::string header = in.readLine(kMaxHeaderLine);
        in.skipTo('{');
        in.readLine(kMaxHeaderLine);
        bool cut = false;
        std::string texture = in.readLine(TextureInfo::kMaxNameLength, &cut);
        if (cut) warnCut("patch texture name", texture);
        in.skipTo('(');
        long counts[5] = {0, 0, 0, 0, 0};
        for (long& c : counts)
            if (!in.readInt(c)) break;
        in.skipTo(')');
        const long rows = counts[0], columns = counts[1];
        if (rows < 1 || columns < 1 || rows > Patch::kMaxGrid || columns > Patch::kMaxGrid ||
            static_cast<size_t>(rows * columns) * kMinPatchPointText > in.remaining()) {
            consolePrint("Map: line %zu: patch with grid %ld x %ld refused\n", lineNo, rows, columns);
            return;
        }
        Patch patch;
        patch.rows = static_cast<int>(rows);
        patch.columns = static_cast<int>(columns);
        patch.textureName = texture;
        patch.points.resize(static_cast<size_t>(rows * columns));
        bool badPoint = false, missing = false;
        in.skipTo('(');
        for (long r = 0; r < rows && !missing; ++r) {
            in.skipTo('(');
            for (long k = 0; k < columns; ++k) {
                float v[5] = {0, 0, 0, 0, 0};
                if (!in.skipTo('(') || in.readFloats(v, 5) != 5) {
                    consolePrint("Map: line %zu: patch control point %ld of row %ld lacks its five numbers; patch refused\n",
                                 lines_.lineAt(in.position()), k, r);
                    missing = true;
                    break;
                }
                PatchPoint& pt = patch.at(static_cast<int>(r), static_cast<int>(k));
                pt.x = v[0]; pt.y = v[1]; pt.z = v[2]; pt.s = v[3]; pt.t = v[4];
                if (!validPoint(pt.position())) badPoint = true;
                in.skipTo(')');
            }
            in.skipTo(')');
        }
        if (missing) return;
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

    void readMesh(Entity& e, Scanner& in) {
        in.skipTo('m');
        in.readLine(kMaxHeaderLine);
        in.skipTo('{');
        in.readLine(kMaxHeaderLine);
        Mesh mesh;
        bool cut = false;
        mesh.name = in.readLine(Mesh::kMaxNameLength, &cut);
        if (cut) warnCut("mesh name", mesh.name);
        mesh.textureName = in.readLine(Mesh::kMaxTextureLength, &cut);
        if (cut) warnCut("mesh texture name", mesh.textureName);
        in.skipTo('(');
        long counts[2] = {0, 0};
        for (long& c : counts)
            if (!in.readInt(c)) break;
        in.skipTo(')');
        const long nv = counts[0], nt = counts[1];
        if (nv < 0 || nt < 0 || nv > static_cast<long>(kMaxMeshVertices) || nt > static_cast<long>(kMaxMeshTriangles) ||
            static_cast<size_t>(nv) * kMinVertexText + static_cast<size_t>(nt) * kMinTriangleText > in.remaining()) {
            consolePrint("Map: mesh \"%s\" with %ld vertices and %ld triangles refused\n", mesh.name.c_str(), nv, nt);
            return;
        }
        mesh.vertices.resize(static_cast<size_t>(nv));
        bool badPoint = false;
        for (MeshVertex& v : mesh.vertices) {
            in.skipTo('(');
            float p[3] = {0, 0, 0};
            in.readFloats(p, 3);
            v.position = {p[0], p[1], p[2]};
            if (!validPoint(v.position)) badPoint = true;
            in.skipTo(')');
        }
        mesh.triangles.reserve(static_cast<size_t>(nt));
        long dropped = 0;
        for (long i = 0; i < nt; ++i) {
            in.skipTo('(');
            long idx[3] = {0, 0, 0};
            int got = 0;
            for (long& x : idx) {
                if (!in.readInt(x)) break;
                ++got;
            }
            float st[6] = {0, 0, 0, 0, 0, 0};
            if (got == 3) in.readFloats(st, 6);
            in.skipTo(')');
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
    std::string_view text_;
    Scanner in_;
    LineCounter lines_;
    long length_;
    unsigned threads_;
    bool keysAnnounced_ = false;
    std::vector<PendingBrush> entityBrushes_;  // of the entity being read
    std::vector<PendingBrush> pending_;        // of the entities taken into the document
    std::vector<PlaneDef> planes_;             // of the pending brushes, in file order
    FaceLinesAhead ahead_;
};

}  // namespace

bool MapDocument::loadFromText(const std::string& text, MapLoadResult* result, unsigned threads) {
    MapReader reader(*this, text, threads);
    MapLoadResult r = reader.run();
    const bool whole = r.status == MapLoadResult::Status::Whole;
    if (result) *result = std::move(r);
    return whole;
}

bool MapDocument::load(const std::string& path, MapLoadResult* result) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream buffer;
    if (file) buffer << file.rdbuf();
    if (!file || file.bad()) {
        if (result) *result = {MapLoadResult::Status::Unreadable, MapLoadResult::Problem::Unreadable, 0, 0, 0};
        return false;
    }
    return loadFromText(buffer.str(), result);
}

MapLoadResult readMapForEditing(MapDocument& doc, const std::string& path, int tessN, int tessM) {
    MapLoadResult result;
    doc.load(path, &result);
    if (result.status == MapLoadResult::Status::Whole || result.status == MapLoadResult::Status::Partial) {
        const size_t dropped = doc.dropPatchesOverBudget(tessN, tessM);
        if (dropped && result.status == MapLoadResult::Status::Whole) {
            result.status = MapLoadResult::Status::Partial;
            result.problem = MapLoadResult::Problem::PatchBudget;
            result.value = static_cast<unsigned>(dropped);
        }
    }
    return result;
}

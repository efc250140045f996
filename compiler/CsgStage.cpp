#include "compiler/CsgStage.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "compiler/CsgIndex.h"
#include "compiler/CsgPairRunner.h"
#include "compiler/LevelText.h"
#include "compiler/LightingParallel.h"
#include "core/BrushGeometry.h"
#include "core/MapFile.h"

using namespace csg;

// ---------------------------------------------------------------------------------------------
// Marking and the brush dump

void mark_world_brushes(MapDocument& document) {
    for (Entity& e : document.entities) {
        const std::string* cls = e.findKey("classname");
        uint8_t world = (cls && *cls == "worldspawn") ? 1 : 0;
        for (Brush& b : e.brushes) {
            b.cutter = world;
            b.target = world;
        }
    }
}

namespace {
int findVertex(const std::vector<Vector3>& vertices, const Vector3& p) {
    for (size_t i = 0; i < vertices.size(); ++i)
        if (manhattan(vertices[i], p) < kDumpVertexEqual) return static_cast<int>(i);
    return -1;
}

const char* const kTooManyVertices =
    "HOLY FUCK!!!. [Bu problemi Tolvan'a ilet]: COK KOMPLEX BRUSH: 200 den fazla vertexi var\n";
const char* const kBadVertexList =
    "HOLY FUCK!!!. [Bu problemi Tolvan'a ilet]: Vertex buffer populated badly in vertex listing of brushes\n";

// One brush of the dump, without its number and owner lines; the error that ends the dump here,
// or null. The text then holds what was written before the error.
const char* dumpBrush(const Brush& b, PartText& part) {
    std::vector<Vector3> vertices;
    for (const Face& f : b.faces) {
        for (const Vector3& p : f.points) {
            if (vertices.size() >= kMaxDumpVertices) return kTooManyVertices;
            if (findVertex(vertices, p) < 0) vertices.push_back(p);
        }
    }
    part.line("NumVerts: %d", static_cast<int>(vertices.size()));
    for (const Vector3& v : vertices) part.line("V: %f %f %f", v.x, v.y, v.z);
    part.line("NumFaces: %d", static_cast<int>(b.faces.size()));
    for (const Face& f : b.faces) {
        part.line("N: %f %f %f", f.normal.x, f.normal.y, f.normal.z);
        part.line("NumVerts: %d", static_cast<int>(f.points.size()));
        for (const Vector3& p : f.points) {
            int index = findVertex(vertices, p);
            if (index < 0) return kBadVertexList;
            part.line("V: %d", index);
        }
    }
    return nullptr;
}

// The dump of a run of brushes, number and owner lines included; a run stops at its first error.
struct DumpedRun {
    PartText text;
    const char* error = nullptr;
};
constexpr size_t kBrushesPerDumpRun = 64;  // one text per run keeps the threads off the allocator
constexpr size_t kDumpBytesPerPoint = 24;  // a box dumps about 20 per point
}  // namespace

BrushDump format_brush_dump(const MapDocument& document, unsigned threads) {
    std::vector<std::pair<const Brush*, int>> brushes;  // with the owner's number
    for (size_t owner = 0; owner < document.entities.size(); ++owner)
        for (const Brush& b : document.entities[owner].brushes) brushes.push_back({&b, static_cast<int>(owner)});
    // Runs of brushes side by side; the dump then takes them in order up to the first error.
    std::vector<DumpedRun> runs((brushes.size() + kBrushesPerDumpRun - 1) / kBrushesPerDumpRun);
    parallel_items(threads, runs.size(), [&](size_t r, unsigned) {
        DumpedRun& run = runs[r];
        const size_t first = r * kBrushesPerDumpRun, end = std::min(brushes.size(), first + kBrushesPerDumpRun);
        // About the text's size, so it grows at most once or twice.
        size_t points = 0;
        for (size_t i = first; i < end; ++i)
            for (const Face& f : brushes[i].first->faces) points += f.points.size() + 2;
        run.text.reserve(points * kDumpBytesPerPoint);
        for (size_t i = first; i < end; ++i) {
            run.text.line("BRUSH: %d", static_cast<int>(i));
            run.text.line("OWNER: %d", brushes[i].second);
            run.error = dumpBrush(*brushes[i].first, run.text);
            if (run.error) break;  // the run keeps what was written so far
        }
    });
    BrushDump dump;
    PartText header;
    header.line("BRUSHES: %d", static_cast<int>(brushes.size()));
    dump.pieces.reserve(runs.size() + 1);
    dump.pieces.push_back(header.release());
    for (DumpedRun& run : runs) {
        dump.pieces.push_back(run.text.release());
        if (run.error) {
            dump.error = run.error;
            break;
        }
    }
    return dump;
}

bool save_brush_dump(BrushDump dump, const std::string& path, CompileLog& log, LevParts* parts) {
    if (dump.error) log_error(log, "%s", dump.error);
    bool saved = false;
    if (parts) {
        // The runs go to the part as they are: joining them would copy the whole dump once more.
        saved = parts->save(path, std::move(dump.pieces));
    } else {
        std::string text;
        for (const std::string& piece : dump.pieces) text += piece;
        saved = writeFileAtomically(path, text);
    }
    if (!saved) {
        log_error(log, "Couldnt open file: %s\n", path.c_str());
        return false;
    }
    return !dump.error;
}

bool dump_brushes(const MapDocument& document, const std::string& path, CompileLog& log, LevParts* parts,
                  unsigned threads) {
    return save_brush_dump(format_brush_dump(document, threads), path, log, parts);
}

// ---------------------------------------------------------------------------------------------
// Polygon helpers

namespace {
constexpr float kSplitEpsilon = 0.01f;  // points this close to an edge plane lie on it

// The part of a polygon on one side of a plane (points on the plane belong to both sides), into out.
void clipPolygon(const std::vector<Vector3>& pts, const Vector3& normal, const Vector3& through, bool keepPositive,
                 std::vector<Vector3>& out) {
    out.clear();
    const size_t n = pts.size();
    if (n == 0) return;
    // Each distance is worked out as the loop reaches its point, so the clip needs no lists of its own.
    auto distance = [&](size_t i) {
        const float d = dot(pts[i] - through, normal);
        return keepPositive ? d : -d;
    };
    auto sideOf = [](float d) { return d > kSplitEpsilon ? 1 : (d < -kSplitEpsilon ? -1 : 0); };
    const float firstDist = distance(0);
    float di = firstDist;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const float dj = j == 0 ? firstDist : distance(j);
        const int si = sideOf(di), sj = sideOf(dj);
        if (si >= 0) out.push_back(pts[i]);
        if (si * sj < 0) {
            float t = di / (di - dj);
            out.push_back(pts[i] + (pts[j] - pts[i]) * t);
        }
        di = dj;
    }
}

// Outward normal of the plane through edge i of the face (zero for an edge of no length).
Vector3 edgeNormal(const Face& face, size_t i) {
    const Vector3& a = face.points[i];
    const Vector3& b = face.points[(i + 1) % face.points.size()];
    Vector3 edge = b - a;
    if (lengthSquared(edge) == 0.0f) return {};
    return normalized(cross(normalized(edge), face.normal));
}

void emptyFace(Face& f) {
    f.points.clear();
    f.texCoords.clear();
    f.lightmapCoords.clear();
    f.detailColours.clear();
}

// A face moved out for its pieces: everything of it but its point arrays, which the pieces replace.
// The face is left empty.
Face takeForPieces(Face& face) {
    Face shell = std::move(face);
    emptyFace(face);
    std::vector<Vector3>().swap(shell.points);
    std::vector<TexPair>().swap(shell.texCoords);
    std::vector<TexPair>().swap(shell.lightmapCoords);
    std::vector<Vector3>().swap(shell.detailColours);
    return shell;
}

Face pieceOf(const Face& shell, std::vector<Vector3> points) {
    Face piece = shell;
    const size_t n = points.size();
    piece.points = std::move(points);
    piece.texCoords.assign(n, {1.0f, 1.0f});
    piece.lightmapCoords.assign(n, {1.0f, 1.0f});
    piece.detailColours.assign(n, {});
    return piece;
}

bool backToBack(const Face& f, const Face& g) {
    Vector3 s = f.normal + g.normal;
    if (!(std::fabs(s.x) + std::fabs(s.y) + std::fabs(s.z) < kBackToBackNormal)) return false;
    return std::fabs(dot(g.points[0] - f.points[0], f.normal)) < kBackToBackPlane;
}

// True when some edge line of `edges` has every point of `other` on or outside it (with slack).
bool edgeSeparates(const Face& edges, const Face& other) {
    for (size_t i = 0; i < edges.points.size(); ++i) {
        Vector3 n = edgeNormal(edges, i);
        if (lengthSquared(n) == 0.0f) continue;
        bool allOutside = true;
        for (const Vector3& q : other.points)
            if (!(dot(q - edges.points[i], n) >= -kOverlapSlack)) {
                allOutside = false;
                break;
            }
        if (allOutside) return true;
    }
    return false;
}

bool polygonsOverlap(const Face& f, const Face& g) { return !edgeSeparates(f, g) && !edgeSeparates(g, f); }

// The points of the pieces of f outside g: f split by g's edge planes in order.
std::vector<std::vector<Vector3>> piecesOutside(const Face& f, const Face& g) {
    std::vector<std::vector<Vector3>> pieces;
    // The clipped polygons are kept per thread and only the pieces kept get lists of their own: fresh
    // lists for every clip were most of this step's allocations, which the threads contend for.
    thread_local std::vector<Vector3> rest, inside, outside;
    rest.assign(f.points.begin(), f.points.end());
    for (size_t i = 0; i < g.points.size() && !rest.empty(); ++i) {
        Vector3 n = edgeNormal(g, i);
        if (lengthSquared(n) == 0.0f) continue;
        clipPolygon(rest, n, g.points[i], true, outside);
        if (outside.size() > 2 && polygonArea(outside) > kMinPieceArea)
            pieces.emplace_back(outside.begin(), outside.end());
        clipPolygon(rest, n, g.points[i], false, inside);
        rest.swap(inside);
    }
    return pieces;
}

bool insideEdge(const Vector3& p, const Vector3& a, const Vector3& b) {
    // The box test first: it rejects almost every pair and costs least.
    for (int k = 0; k < 3; ++k) {
        if (p[k] < std::min(a[k], b[k]) - kEdgeBoxGrow) return false;
        if (p[k] > std::max(a[k], b[k]) + kEdgeBoxGrow) return false;
    }
    if (!(manhattan(p, a) > kEdgeEndDistance) || !(manhattan(p, b) > kEdgeEndDistance)) return false;
    Vector3 ab = b - a, ap = p - a;
    return length(cross(ab, ap)) <= kCollinearRelative * length(ab) * length(ap);
}

bool nearBox(const Vector3& p, const Bounds& box, float reach) {
    for (int k = 0; k < 3; ++k)
        if (p[k] < box.min[k] - reach || p[k] > box.max[k] + reach) return false;
    return true;
}

// Adds to f (whose point box is given) every point of g inside one of f's edges; true when f changed.
bool addJunctionPoints(Face& f, const Bounds& fBox, const Face& g) {
    // Kept per thread: a list per call cost an allocation on every face that gained a point.
    thread_local std::vector<Vector3> found;
    found.clear();
    const size_t n = f.points.size();
    if (n < 2) return false;
    for (const Vector3& p : g.points) {
        // Every edge box lies within the face's box.
        if (!nearBox(p, fBox, kEdgeBoxGrow)) continue;
        for (size_t i = 0; i < n; ++i)
            if (insideEdge(p, f.points[i], f.points[(i + 1) % n])) {
                found.push_back(p);
                break;
            }
    }
    if (found.empty()) return false;
    for (const Vector3& p : found) f.addPoint(p);
    sortPolygon(f);
    return true;
}

Bounds pointBox(const Face& f) {
    Bounds b;
    for (const Vector3& p : f.points) b.add(p);
    return b;
}

// A point inside an edge lies within the edge's box grown by 0.01, so faces whose boxes are
// farther apart cannot exchange points.
constexpr float kJunctionReach = 0.05f;
bool boxesNear(const Bounds& a, const Bounds& b) {
    for (int k = 0; k < 3; ++k)
        if (a.max[k] + kJunctionReach < b.min[k] || b.max[k] + kJunctionReach < a.min[k]) return false;
    return true;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Work on one pair

bool csg_subtract_candidate(const Brush& a, const Brush& b) {
    return b.target && !b.faces.empty() && boundsOverlap(a, b, kSubtractMargin) && brushesIntersect(a, b);
}

bool csg_neighbours(const Brush& x, const Brush& y) { return boundsOverlap(x, y, kNeighbourMargin); }

namespace {
// Rebuilding a brush from planes in floats can go wrong on thin slivers and leave a point far
// outside; a piece of B always lies within B's box, so such a piece is a failed clip.
constexpr float kPieceBoundsSlack = 1.0f;
bool insideBox(const Bounds& piece, const Bounds& whole) {
    for (int a = 0; a < 3; ++a)
        if (!(piece.min[a] >= whole.min[a] - kPieceBoundsSlack && piece.max[a] <= whole.max[a] + kPieceBoundsSlack))
            return false;
    return true;
}
}  // namespace

namespace {
// The parts of b outside a, appended to fragments.
void piecesOutsideBrush(const Brush& a, const Brush& b, std::vector<Brush>& fragments) {
    // What is left of b: b itself until a clip changes it, so that b is not copied only to be
    // rebuilt or left as it is.
    Brush rest;
    const Brush* left = &b;
    Bounds whole;
    whole.reset(Bounds::kBrushEmpty);
    for (const Face& f : b.faces)
        for (const Vector3& p : f.points) whole.add(p);
    for (const Face& f : a.faces) {
        if (f.points.size() < 3) continue;
        if (length(cross(f.points[1] - f.points[0], f.points[2] - f.points[0])) < kDegenerateCut) continue;
        PlaneDef inside = planeFromFace(f);
        PlaneDef outside = inside;
        outside.normal = -f.normal;
        Brush piece = clippedCopy(*left, outside);
        if (!piece.faces.empty() && insideBox(piece.bounds, whole)) {
            piece.selected = 0;
            fragments.push_back(std::move(piece));
        }
        if (left != &b) {
            clipBrush(rest, inside);
        } else if (std::optional<Brush> changed = clippedIfChanged(b, inside)) {
            rest = std::move(*changed);
            left = &rest;
        }
        if (left->faces.empty()) break;
    }
    // What is left of `rest` lies inside A and is dropped.
}
}  // namespace

void csg_subtract(const Brush& a, Brush& b, std::vector<Brush>& fragments) {
    piecesOutsideBrush(a, b, fragments);
    b.destroy();
}

namespace {
// Removes the covered parts of back-to-back faces of one pair; true when a face was cut.
bool removeCoveredFaces(std::vector<Brush>& brushes, size_t xi, size_t yi) {
    bool cut = false;
    for (size_t fi = 0; fi < brushes[xi].faces.size(); ++fi) {
        for (size_t gi = 0; gi < brushes[yi].faces.size(); ++gi) {
            if (xi == yi && fi == gi) continue;
            const Face& f = brushes[xi].faces[fi];
            const Face& g = brushes[yi].faces[gi];
            if (f.points.empty()) break;
            if (g.points.empty()) continue;
            if (!backToBack(f, g) || !polygonsOverlap(f, g)) continue;
            std::vector<std::vector<Vector3>> outsideG = piecesOutside(f, g);
            std::vector<std::vector<Vector3>> outsideF = piecesOutside(g, f);
            // Both faces are emptied here, so their pieces take over what else they hold rather
            // than copy it with the point lists that are replaced at once.
            const Face fShell = takeForPieces(brushes[xi].faces[fi]);
            const Face gShell = takeForPieces(brushes[yi].faces[gi]);
            for (std::vector<Vector3>& p : outsideG) brushes[xi].faces.push_back(pieceOf(fShell, std::move(p)));
            for (std::vector<Vector3>& p : outsideF) brushes[yi].faces.push_back(pieceOf(gShell, std::move(p)));
            cut = true;
        }
    }
    return cut;
}

// The face clean-up runs after every pair, mostly on brushes it has already cleaned. A brush on
// which the last clean-up changed nothing, and which was not cut since, is left as it is: the same
// clean-up on the same faces gives the same faces.
class CleanFacesOnce {
public:
    CleanFacesOnce(size_t brushes, unsigned workers) : settled_(brushes, 0), scratch_(workers) {}
    void touched(size_t brush) { settled_[brush] = 0; }
    void clean(Brush& brush, size_t index, unsigned worker) {
        if (settled_[index]) return;
        Scratch& s = scratch_[worker];
        snapshot(brush, s.before);
        brush.cleanFaces();
        snapshot(brush, s.after);
        settled_[index] = s.before == s.after;
    }

private:
    // Face and point counts, normals and points, as raw bits (so NaN compares equal to itself).
    static void snapshot(const Brush& b, std::vector<uint32_t>& out) {
        out.clear();
        auto put = [&](const Vector3& v) {
            uint32_t bits[3];
            std::memcpy(bits, &v, sizeof bits);
            out.insert(out.end(), bits, bits + 3);
        };
        out.push_back(static_cast<uint32_t>(b.faces.size()));
        for (const Face& f : b.faces) {
            out.push_back(static_cast<uint32_t>(f.points.size()));
            put(f.normal);
            for (const Vector3& p : f.points) put(p);
        }
    }
    struct alignas(64) Scratch {
        std::vector<uint32_t> before, after;
    };
    std::vector<uint8_t> settled_;  // by brush: each written only by the pair holding the brush
    std::vector<Scratch> scratch_;  // by worker
};
}  // namespace

void csg_remove_pair(std::vector<Brush>& brushes, size_t xi, size_t yi) {
    removeCoveredFaces(brushes, xi, yi);
    brushes[xi].cleanFaces();
    brushes[yi].cleanFaces();
}

namespace {
using FaceBoxes = std::vector<Bounds>;

FaceBoxes boxesOf(const Brush& b) {
    FaceBoxes boxes(b.faces.size());
    for (size_t i = 0; i < b.faces.size(); ++i) boxes[i] = pointBox(b.faces[i]);
    return boxes;
}

// The box grown to take in another, or nothing when a coordinate of that one is not a number (such a
// box is near every other, which the box around it would not show) or infinities of both signs meet.
std::optional<Bounds> grownBy(Bounds all, const Bounds& b) {
    if (std::isnan(b.min.x + b.min.y + b.min.z + b.max.x + b.max.y + b.max.z)) return std::nullopt;
    all.add(b);
    return all;
}

// The box around boxes, or nothing as above.
std::optional<Bounds> boxAround(const FaceBoxes& boxes) {
    std::optional<Bounds> all = Bounds();
    for (size_t i = 0; i < boxes.size() && all; ++i) all = grownBy(*all, boxes[i]);
    return all;
}

// Step 3 on one pair, with the point boxes of both brushes' faces kept up to date. A face of X far
// from the box around Y's faces is far from each of them, and nothing changes for it: a brush met by
// hundreds of neighbours tests each face once per pair rather than against every face of Y. The box
// around Y's faces takes in each of their boxes that changes, so it stays around them all.
void fixPair(std::vector<Brush>& brushes, size_t xi, size_t yi, FaceBoxes& xBox, FaceBoxes& yBox) {
    std::vector<Face>& xf = brushes[xi].faces;
    std::vector<Face>& yf = brushes[yi].faces;
    std::optional<Bounds> yAll = xi == yi ? std::nullopt : boxAround(yBox);
    for (size_t fi = 0; fi < xf.size(); ++fi) {
        if (yAll && !boxesNear(xBox[fi], *yAll)) continue;
        for (size_t gi = (xi == yi ? fi + 1 : 0); gi < yf.size(); ++gi) {
            if (!boxesNear(xBox[fi], yBox[gi])) continue;
            if (addJunctionPoints(xf[fi], xBox[fi], yf[gi])) xBox[fi] = pointBox(xf[fi]);
            if (addJunctionPoints(yf[gi], yBox[gi], xf[fi])) {
                yBox[gi] = pointBox(yf[gi]);
                if (yAll) yAll = grownBy(*yAll, yBox[gi]);
            }
        }
    }
}
}  // namespace

void csg_fix_pair(std::vector<Brush>& brushes, size_t xi, size_t yi) {
    FaceBoxes xBox = boxesOf(brushes[xi]);
    FaceBoxes yBox = xi == yi ? FaceBoxes() : boxesOf(brushes[yi]);
    fixPair(brushes, xi, yi, xBox, xi == yi ? xBox : yBox);
}

// ---------------------------------------------------------------------------------------------
// The steps, with candidate pairs from the index, visited in the order of an all-pairs scan

namespace {
// Removes every brush without faces, each replaced by the current last brush, exactly as a scan
// from the front would; `empty` holds the positions of the faceless brushes.
void removeEmptyBrushes(std::vector<Brush>& brushes, std::set<size_t>& empty, std::vector<uint32_t>& idAt,
                        std::vector<size_t>& indexOf) {
    while (!empty.empty()) {
        size_t hole = *empty.begin();
        size_t last = brushes.size() - 1;
        if (hole != last) {
            brushes[hole] = std::move(brushes[last]);
            idAt[hole] = idAt[last];
            indexOf[idAt[hole]] = hole;
            // When the moved brush is faceless too, the hole is examined again.
            if (!empty.erase(last)) empty.erase(hole);
        } else {
            empty.erase(hole);
        }
        brushes.pop_back();
        idAt.pop_back();
    }
}

// One thread's state for index queries, on a cache line of its own.
struct alignas(64) QueryScratch {
    CsgIndex::Marks marks;
    std::vector<uint32_t> found;
};

constexpr size_t kRowsJoinedPerRun = 256;

// Every pair (x, y), x <= y, of brushes whose bounds come within 2.0, in scan order. The brush
// bounds do not change during steps 2 and 3, so both take the same pairs.
// `index` holds every brush's box under an id, the brush at indexOf[id].
std::vector<BrushPair> neighbourPairs(const std::vector<Brush>& brushes, const CsgIndex& index,
                                      const std::vector<size_t>& indexOf, unsigned threads) {
    std::vector<std::vector<BrushPair>> rows(brushes.size());
    std::vector<QueryScratch> scratch(std::max(threads, 1u));
    parallel_items(threads, brushes.size(), [&](size_t x, unsigned worker) {
        std::vector<uint32_t>& found = scratch[worker].found;
        index.query(brushes[x].bounds, 2.0f * kNeighbourMargin, found, scratch[worker].marks);
        for (uint32_t& id : found) id = static_cast<uint32_t>(indexOf[id]);
        std::sort(found.begin(), found.end());
        for (uint32_t y : found)
            if (y >= x && csg_neighbours(brushes[x], brushes[y])) rows[x].push_back({static_cast<uint32_t>(x), y});
    });
    // The rows joined in order, each copied to its place side by side.
    std::vector<size_t> start(rows.size() + 1, 0);
    for (size_t x = 0; x < rows.size(); ++x) start[x + 1] = start[x] + rows[x].size();
    std::vector<BrushPair> pairs(start.back());
    parallel_runs(threads, rows.size(), kRowsJoinedPerRun,
                  [&](size_t x) { std::copy(rows[x].begin(), rows[x].end(), pairs.begin() + start[x]); });
    return pairs;
}

std::vector<BrushPair> neighbourPairs(const std::vector<Brush>& brushes, unsigned threads) {
    CsgIndex index(CsgIndex::cellSizeFor(brushes));
    std::vector<size_t> indexOf(brushes.size());
    for (uint32_t i = 0; i < brushes.size(); ++i) {
        index.insert(i, brushes[i].bounds);
        indexOf[i] = i;
    }
    return neighbourPairs(brushes, index, indexOf, threads);
}

// Step 2 on one pair, with the clean-up of both brushes.
void removePair(std::vector<Brush>& brushes, size_t x, size_t y, CleanFacesOnce& cleaner, unsigned worker) {
    if (removeCoveredFaces(brushes, x, y)) {
        cleaner.touched(x);
        cleaner.touched(y);
    }
    cleaner.clean(brushes[x], x, worker);
    cleaner.clean(brushes[y], y, worker);
}

void removeBackToBack(std::vector<Brush>& brushes, const std::vector<BrushPair>& pairs, unsigned threads) {
    CleanFacesOnce cleaner(brushes.size(), std::max(threads, 1u));
    run_pairs_in_order(pairs, brushes.size(), threads, [&](size_t k, unsigned worker) {
        removePair(brushes, pairs[k].x, pairs[k].y, cleaner, worker);
    });
}

void fixTJunctions(std::vector<Brush>& brushes, const std::vector<BrushPair>& pairs, unsigned threads) {
    // Step 3 adds points but never faces, so every brush's face boxes are made once.
    std::vector<FaceBoxes> boxes(brushes.size());
    parallel_items(threads, brushes.size(), [&](size_t i, unsigned) { boxes[i] = boxesOf(brushes[i]); });
    run_pairs_in_order(pairs, brushes.size(), threads, [&](size_t k, unsigned) {
        const size_t x = pairs[k].x, y = pairs[k].y;
        fixPair(brushes, x, y, boxes[x], boxes[y]);
    });
}

// Steps 2 and 3 as one list of pairs, step 2's then step 3's: a brush's pairs of step 3 start as
// soon as its own pairs of step 2 ended, rather than when every pair of step 2 ended. Face boxes
// are made at a brush's first pair of step 3, when step 2 is done with it.
void removeThenFix(std::vector<Brush>& brushes, const std::vector<BrushPair>& pairs, unsigned threads) {
    if (threads <= 1) {
        removeBackToBack(brushes, pairs, threads);
        fixTJunctions(brushes, pairs, threads);
        return;
    }
    std::vector<BrushPair> both;
    both.reserve(2 * pairs.size());
    both.insert(both.end(), pairs.begin(), pairs.end());
    both.insert(both.end(), pairs.begin(), pairs.end());
    CleanFacesOnce cleaner(brushes.size(), threads);
    std::vector<FaceBoxes> boxes(brushes.size());
    std::vector<uint8_t> boxed(brushes.size(), 0);  // by brush: written only by the pair holding it
    auto boxesFor = [&](size_t brush) -> FaceBoxes& {
        if (!boxed[brush]) {
            boxes[brush] = boxesOf(brushes[brush]);
            boxed[brush] = 1;
        }
        return boxes[brush];
    };
    run_pairs_in_order(both, brushes.size(), threads, [&](size_t k, unsigned worker) {
        const size_t x = both[k].x, y = both[k].y;
        if (k < pairs.size()) {
            removePair(brushes, x, y, cleaner, worker);
        } else {
            FaceBoxes& xBox = boxesFor(x);
            fixPair(brushes, x, y, xBox, boxesFor(y));
        }
    });
}
}  // namespace

namespace {
// Step 1 on the brushes as the world holds them before it starts, worked out ahead on all cores.
// Such a brush is never changed, only removed, so its result with a given cutter holds whenever the
// scan comes to that pair. A brush is almost always removed by the first earlier cutter that takes
// it and is still whole by then, so each brush is tried against those in order up to that one.
// Pairs the scan asks for beyond these, and pairs with a fragment, are left to the scan: they are
// few and mostly cheap.
class CutsAhead {
public:
    struct Cut {
        uint32_t cutter;
        bool taken;
        std::vector<Brush> fragments;
    };

    CutsAhead(const std::vector<Brush>& brushes, const CsgIndex& index, unsigned threads) : cuts_(brushes.size()) {
        std::vector<QueryScratch> scratch(std::max(threads, 1u));
        parallel_items(threads, brushes.size(), [&](size_t b, unsigned worker) {
            if (!brushes[b].target || brushes[b].faces.empty()) return;
            std::vector<uint32_t>& found = scratch[worker].found;
            index.query(brushes[b].bounds, 0.0f, found, scratch[worker].marks);
            std::sort(found.begin(), found.end());
            for (uint32_t a : found) {
                if (a >= b || !brushes[a].cutter) continue;
                cuts_[b].push_back({a, false, {}});
                if (cuts_[b].size() == kMaxCuttersAhead) break;
            }
        });
        std::vector<uint32_t> targets;
        for (uint32_t b = 0; b < brushes.size(); ++b)
            if (!cuts_[b].empty()) targets.push_back(b);
        // The test alone on every pair; then, in brush order, which brushes are still whole when
        // their turn as a cutter comes: those no earlier whole cutter takes.
        parallel_items(threads, targets.size(), [&](size_t k, unsigned) {
            const uint32_t b = targets[k];
            for (Cut& cut : cuts_[b]) cut.taken = csg_subtract_candidate(brushes[cut.cutter], brushes[b]);
        });
        std::vector<uint8_t> whole(brushes.size(), 1);
        for (uint32_t b : targets) {
            std::vector<Cut>& list = cuts_[b];
            size_t kept = 0;
            for (size_t c = 0; c < list.size(); ++c) {
                if (!whole[list[c].cutter]) continue;
                if (kept != c) list[kept] = std::move(list[c]);
                if (list[kept++].taken) {
                    whole[b] = 0;
                    break;
                }
            }
            list.resize(kept);
        }
        // The pieces for the cutter that takes each brush.
        parallel_items(threads, targets.size(), [&](size_t k, unsigned) {
            const uint32_t b = targets[k];
            if (whole[b]) return;
            Cut& last = cuts_[b].back();
            piecesOutsideBrush(brushes[last.cutter], brushes[b], last.fragments);
        });
    }

    // Every fragment worked out, those of the cutter that takes each brush.
    size_t fragmentCount() const {
        size_t count = 0;
        for (const std::vector<Cut>& list : cuts_)
            if (!list.empty()) count += list.back().fragments.size();
        return count;
    }
    // The worked-out pair of two unchanged brushes, or null.
    Cut* find(uint32_t cutter, uint32_t target) {
        if (target >= cuts_.size()) return nullptr;
        std::vector<Cut>& list = cuts_[target];
        auto it = std::lower_bound(list.begin(), list.end(), cutter,
                                   [](const Cut& c, uint32_t a) { return c.cutter < a; });
        return it != list.end() && it->cutter == cutter ? &*it : nullptr;
    }
    // Once a brush is cut, its other pairs are never asked for.
    void drop(uint32_t target) {
        if (target < cuts_.size()) std::vector<Cut>().swap(cuts_[target]);
    }

private:
    // Only the first cutters of each brush are tried ahead, so a pile of brushes all overlapping
    // each other costs no more memory than a brush count's worth.
    static constexpr size_t kMaxCuttersAhead = 32;
    std::vector<std::vector<Cut>> cuts_;  // by target, sorted by cutter
};
}  // namespace

namespace {
// Brushes the scan removes, given back to the allocator on another thread while the scan goes on:
// freeing a brush's many face arrays costs about as much as the rest of the scan. With one thread
// each brush is freed where it is removed.
class BrushReaper {
public:
    explicit BrushReaper(bool inBackground) : background_(inBackground) {}

    void drop(Brush& brush) {
        if (background_) batch_.push_back(std::move(brush));
        brush.destroy();
    }
    // Hands over what was dropped since the last hand-over, once there is enough to be worth a wake-up.
    void flush(size_t atLeast = kBatch) {
        if (batch_.empty() || batch_.size() < atLeast) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (waiting_.empty()) waiting_.swap(batch_);
            else std::move(batch_.begin(), batch_.end(), std::back_inserter(waiting_));
        }
        batch_.clear();
        wake_.notify_one();
    }
    // Runs while unwinding too, so it never throws: what cannot be handed over is freed here.
    void finish() noexcept {
        try {
            flush(1);
        } catch (...) {
            batch_.clear();
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            finished_ = true;
        }
        wake_.notify_one();
    }
    // Frees what is handed over until finish() was called and all is freed.
    void reap() {
        std::vector<Brush> freeing;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return finished_ || !waiting_.empty(); });
            if (waiting_.empty()) return;
            freeing.swap(waiting_);
            lock.unlock();
            freeing.clear();
            lock.lock();
        }
    }

private:
    static constexpr size_t kBatch = 256;
    const bool background_;
    std::vector<Brush> batch_;  // the scan's own
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Brush> waiting_;
    bool finished_ = false;
};
}  // namespace

namespace {
// Step 1 leaves the index of the boxes it kept up to date: every brush left, under an id, the brush
// at indexOf[id].
struct BoxesLeft {
    CsgIndex index;
    std::vector<size_t> indexOf;
};

BoxesLeft subtractBrushes(std::vector<Brush>& brushes, unsigned threads) {
    BoxesLeft left{CsgIndex(CsgIndex::cellSizeFor(brushes)), std::vector<size_t>(brushes.size())};
    CsgIndex& index = left.index;
    std::vector<size_t>& indexOf = left.indexOf;
    std::vector<uint32_t> idAt(brushes.size());
    std::set<size_t> empty;
    for (uint32_t i = 0; i < brushes.size(); ++i) {
        idAt[i] = i;
        indexOf[i] = i;
        if (brushes[i].faces.empty()) empty.insert(i);
        else index.insert(i, brushes[i].bounds);
    }
    std::unique_ptr<CutsAhead> ahead = threads > 1 ? std::make_unique<CutsAhead>(brushes, index, threads) : nullptr;
    // Room for the fragments worked out ahead: growing the list moved every brush, several times.
    if (ahead) brushes.reserve(brushes.size() + ahead->fragmentCount() + brushes.size() / 8);
    BrushReaper reaper(threads > 1);
    auto scan = [&] {
        std::vector<uint32_t> found;
        std::vector<size_t> later;
        for (size_t i = 0; i < brushes.size(); ++i) {
            if (!brushes[i].cutter) continue;
            // Only later brushes change in this loop and fragments are appended after it, so A stays
            // where it is and needs no copy.
            const Brush& a = brushes[i];
            const size_t end = brushes.size();
            index.query(a.bounds, 0.0f, found);
            later.clear();
            for (uint32_t id : found)
                if (indexOf[id] > i && indexOf[id] < end) later.push_back(indexOf[id]);
            std::sort(later.begin(), later.end());
            std::vector<Brush> fragments;
            for (size_t j : later) {
                CutsAhead::Cut* cut = ahead ? ahead->find(idAt[i], idAt[j]) : nullptr;
                if (cut) {
                    if (!cut->taken) continue;
                    for (Brush& f : cut->fragments) fragments.push_back(std::move(f));
                    ahead->drop(idAt[j]);
                } else {
                    if (!csg_subtract_candidate(a, brushes[j])) continue;
                    piecesOutsideBrush(a, brushes[j], fragments);
                }
                reaper.drop(brushes[j]);
                index.remove(idAt[j]);
                empty.insert(j);
            }
            reaper.flush();
            for (Brush& f : fragments) {
                uint32_t id = static_cast<uint32_t>(indexOf.size());
                indexOf.push_back(brushes.size());
                idAt.push_back(id);
                index.insert(id, f.bounds);
                brushes.push_back(std::move(f));
            }
            removeEmptyBrushes(brushes, empty, idAt, indexOf);
        }
    };
    // The scan first, the freeing beside it; on one thread the freeing finds nothing to do.
    parallel_items(threads > 1 ? 2u : 1u, 2, [&](size_t item, unsigned) {
        if (item == 1) {
            reaper.reap();
            return;
        }
        struct Finish {
            BrushReaper& reaper;
            ~Finish() { reaper.finish(); }
        } finish{reaper};
        scan();
    });
    return left;
}
}  // namespace

void csg_subtract_brushes(std::vector<Brush>& brushes, unsigned threads) { subtractBrushes(brushes, threads); }

void csg_remove_back_to_back(std::vector<Brush>& brushes, unsigned threads) {
    removeBackToBack(brushes, neighbourPairs(brushes, threads), threads);
}

void csg_fix_t_junctions(std::vector<Brush>& brushes, unsigned threads) {
    fixTJunctions(brushes, neighbourPairs(brushes, threads), threads);
}

bool run_csg(MapDocument& document, unsigned threads) {
    if (document.entities.empty()) return true;
    std::vector<Brush>& world = document.entities.front().brushes;
    const BoxesLeft left = subtractBrushes(world, threads);
    removeThenFix(world, neighbourPairs(world, left.index, left.indexOf, threads), threads);
    return true;
}

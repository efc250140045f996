#include "compiler/ShadowMemory.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>

#include "compiler/FaceHit.h"
#include "compiler/LightingParallel.h"

// Why one cell list is enough. segment_clear is false exactly when some face that face_blocks
// accepts is listed in a cell the walk visits. The face test below is the walk's own (same d, same
// limit, same arithmetic), so only "the walk visits cell C" needs proving.
//
// On each axis that steps, the walk's crossings come from tMax = tMax0 + k tDelta, summed in float
// and increasing with k; it always takes the smallest next crossing, so for any parameter s the
// crossings whose computed tMax is below s are a prefix of its order, and the cell after that
// prefix is visited (if the walk has not ended before). Axes that do not step keep the start
// cell's index. The exact crossing k lies where the ray meets boundary k, so when the point
// q = from + d s is farther from every boundary than the error of the computed tMax (in world
// units along the axis), the computed crossings below s are exactly the boundaries between the
// start and q: the prefix ends in q's cell on that axis (or the start cell's, should q lie behind
// it). That error is at most: the cell corner's rounding, 2u (|from| + |origin| + 2 size); the
// start offset and tMax0, 13u size; and per crossing summed, u (size + travel), where travel
// bounds the distance covered up to one crossing past q (u = 2^-24). Four times that, and a
// thousandth of a unit, cover the double arithmetic here.
//
// The walk ends early only at its end cell, when a step leaves the span of the two end cells, or
// once it has left the grid. Its path is monotone on every axis, so a cell C inside the grid and
// inside that span, at or before the end cell, is reached. s can be any parameter; the face's hit
// parameter makes C the cell the face is most likely listed in.
namespace {
constexpr double kUnitRoundoff = 1.0 / 16777216.0;  // 2^-24
constexpr double kMarginSlack = 4.0;
constexpr double kMarginUnits = 1e-3;
constexpr float kMaxIndex = 1 << 20;  // cell corners stay far inside float's exact range
constexpr size_t kFacesPerRun = 4096;  // faces handed out together when copied or joined

// floor(c) as the walk's ray_cells_of takes it, for |c| <= kMaxIndex (where its clamp does
// nothing); false for anything larger or not a number.
bool smallFloor(float c, long long& out) {
    if (!(std::fabs(c) <= kMaxIndex)) return false;
    out = static_cast<long long>(c);
    if (static_cast<float>(out) > c) --out;
    return true;
}
bool smallFloor(double c, long long& out) {
    if (!(std::fabs(c) <= kMaxIndex)) return false;
    out = static_cast<long long>(c);
    if (static_cast<double>(out) > c) --out;
    return true;
}
}  // namespace

BlockerProof::BlockerProof(const ShadowGrid& shadows, unsigned threads) : shadows_(&shadows) {
    const std::vector<Face*>& faces = shadows.grid().cells.faces();
    faces_.resize(faces.size());
    // The faces are read on all threads (each one is a fetch from memory), then placed in order.
    parallel_runs(threads, faces.size(), kFacesPerRun, [&](size_t i) {
        const Face* f = faces[i];
        faces_[i] = {f->normal, 0, static_cast<uint32_t>(f->points.size()), f->lightmapNumber, {}, {}};
    });
    uint32_t pointCount = 0;
    for (PackedFace& f : faces_) {
        f.firstPoint = pointCount;
        pointCount += f.pointCount;
    }
    // Each face's points have their own place: copied side by side.
    points_.resize(pointCount);
    parallel_runs(threads, faces.size(), kFacesPerRun, [&](size_t i) {
        std::copy(faces[i]->points.begin(), faces[i]->points.end(), points_.begin() + faces_[i].firstPoint);
    });
    inverseSize_ = 1.0 / static_cast<double>(shadows.grid().shape.cellSize);
    findListedBoxes(threads);
}

// A face the grid lists in every cell of a box (a wall along the axes, mostly) is known to be
// listed in a cell from the cell's index alone. Each face's cells are counted with their box; the
// box counts only when it holds exactly that many. Slabs of x are counted side by side, each
// keeping only the faces it meets, then each face's counts are joined.
void BlockerProof::findListedBoxes(unsigned threads) {
    const GridShape& shape = shadows_->grid().shape;
    const CellFaceLists& cells = shadows_->grid().cells;
    constexpr int32_t kNone = std::numeric_limits<int32_t>::max();
    constexpr uint32_t kUnseen = std::numeric_limits<uint32_t>::max();
    struct Listing {
        uint32_t lastCell;  // a face listed twice in a cell counts once
        uint64_t count;
        int32_t low[3], high[3];
    };
    const size_t slabs = shape.cellCount() > 0 ? std::min<size_t>(std::max(threads, 1u), shape.nx) : 0;
    std::vector<std::vector<Listing>> found(slabs);
    std::vector<std::vector<uint32_t>> places(slabs);  // by face: its place in the slab's listings
    parallel_items(threads, slabs, [&](size_t slab, unsigned) {
        std::vector<uint32_t>& at = places[slab];
        at.assign(faces_.size(), kUnseen);
        std::vector<Listing>& listings = found[slab];
        const int32_t firstX = static_cast<int32_t>(slab * shape.nx / slabs);
        const int32_t endX = static_cast<int32_t>((slab + 1) * shape.nx / slabs);
        size_t cell = shape.storageIndex(firstX, 0, 0);
        for (int32_t x = firstX; x < endX; ++x)
            for (int32_t y = 0; y < shape.ny; ++y)
                for (int32_t z = 0; z < shape.nz; ++z, ++cell)
                    for (uint32_t id : cells.cellIds(cell)) {
                        if (id >= faces_.size()) continue;
                        if (at[id] == kUnseen) {
                            at[id] = static_cast<uint32_t>(listings.size());
                            listings.push_back({kUnseen, 0, {kNone, kNone, kNone}, {-1, -1, -1}});
                        }
                        Listing& l = listings[at[id]];
                        if (l.lastCell == cell) continue;
                        l.lastCell = static_cast<uint32_t>(cell);
                        ++l.count;
                        const int32_t where[3] = {x, y, z};
                        for (int a = 0; a < 3; ++a) {
                            l.low[a] = std::min(l.low[a], where[a]);
                            l.high[a] = std::max(l.high[a], where[a]);
                        }
                    }
    });
    parallel_runs(threads, faces_.size(), kFacesPerRun, [&](size_t i) {
        PackedFace& f = faces_[i];
        uint64_t count = 0;
        for (int a = 0; a < 3; ++a) {
            f.listedLow[a] = kNone;
            f.listedHigh[a] = -1;
        }
        for (size_t slab = 0; slab < slabs; ++slab) {
            if (places[slab][i] == kUnseen) continue;
            const Listing& l = found[slab][places[slab][i]];
            count += l.count;
            for (int a = 0; a < 3; ++a) {
                f.listedLow[a] = std::min(f.listedLow[a], l.low[a]);
                f.listedHigh[a] = std::max(f.listedHigh[a], l.high[a]);
            }
        }
        uint64_t volume = count > 0 ? 1 : 0;
        for (int a = 0; a < 3 && volume > 0; ++a) volume *= static_cast<uint64_t>(f.listedHigh[a] - f.listedLow[a] + 1);
        if (volume == count && volume > 0) return;
        for (int a = 0; a < 3; ++a) {
            f.listedLow[a] = 0;
            f.listedHigh[a] = -1;
        }
    });
}

bool BlockerProof::listedBox(uint32_t id, int32_t low[3], int32_t high[3]) const {
    if (id >= faces_.size() || faces_[id].listedHigh[0] < 0) return false;
    std::copy(std::begin(faces_[id].listedLow), std::end(faces_[id].listedLow), low);
    std::copy(std::begin(faces_[id].listedHigh), std::end(faces_[id].listedHigh), high);
    return true;
}

BlockerProof::Start BlockerProof::start(const Vector3& from) const {
    const GridShape& shape = shadows_->grid().shape;
    Start start;
    start.from = from;
    start.usable = isFinite(from);
    for (int a = 0; a < 3 && start.usable; ++a) {
        start.usable = smallFloor((from[a] - shape.origin[a]) / shape.cellSize, start.cell[a]);
        start.cornerError[a] = 2.0 * (std::fabs(from[a]) + std::fabs(shape.origin[a]) + 2.0 * shape.cellSize) +
                               13.0 * shape.cellSize;
    }
    return start;
}

BlockerProof::End BlockerProof::end(const Vector3& to) const {
    const GridShape& shape = shadows_->grid().shape;
    End end;
    end.to = to;
    for (int a = 0; a < 3; ++a)
        end.lastKnown[a] = smallFloor((to[a] - shape.origin[a]) / shape.cellSize, end.last[a]);
    return end;
}

BlockerProof::Segment BlockerProof::segment(const Start& start, const Vector3& to, const End& end, float length) const {
    Segment segment;
    segment.end = &end;
    segment.usable = start.usable && isFinite(to);
    if (!segment.usable) return segment;
    // As the walk takes them: normalized() and length() of the same difference.
    const Vector3 v = to - start.from;
    segment.limit = length;
    segment.d = segment.limit > 0.0f ? v / segment.limit : v;
    return segment;
}

void BlockerProof::candidate(uint32_t id, const Start& start, Candidate& c) const {
    c.face = id;
    c.edgeCount = 0;
    c.listedIn = SIZE_MAX;
    if (id >= faces_.size()) return;  // never blocks
    const PackedFace& face = faces_[id];
    std::copy(std::begin(face.listedLow), std::end(face.listedLow), c.listedLow);
    std::copy(std::begin(face.listedHigh), std::end(face.listedHigh), c.listedHigh);
    const size_t count = face.pointCount;
    if (count == 0 || count > kKeptEdges) return;
    const Vector3* pts = points_.data() + face.firstPoint;
    const Vector3& from = start.from;
    c.group = face.group;
    c.normal = face.normal;
    c.height = dot(face.normal, from - pts[0]);
    c.edgesDecided = true;
    for (size_t g = 0; g < Candidate::kEdgeGroups; ++g) c.edgeX[g] = c.edgeY[g] = c.edgeZ[g] = Candidate::Lanes{};
    for (size_t i = 0; i < count; ++i) {
        const Vector3 e = cross(pts[i] - from, pts[(i + 1) % count] - from);
        c.edgeX[i / 4][i % 4] = e.x;
        c.edgeY[i / 4][i % 4] = e.y;
        c.edgeZ[i / 4][i % 4] = e.z;
        c.edgeSquares[i] = dot(e, e);
        c.edgesDecided = c.edgesDecided && edge_decided_by_sign(c.edgeSquares[i]);
    }
    c.edgeCount = static_cast<uint32_t>(count);
}

bool BlockerProof::blocks(const Candidate& candidate, const Start& start, const Segment& segment, int group) const {
    const RayGrid& grid = shadows_->grid();
    const GridShape& shape = grid.shape;
    const uint32_t id = candidate.face;
    if (id >= faces_.size() || !segment.usable) return false;
    const Vector3& from = start.from;
    const Vector3& d = segment.d;
    float s;
    if (candidate.edgeCount == 0) {
        const PackedFace& face = faces_[id];
        if (face.group == group) return false;
        const Vector3* points = points_.data() + face.firstPoint;
        if (!face_blocks(face.normal, points, face.pointCount, from, d, segment.limit)) return false;
        s = dot(face.normal, from - points[0]) / -dot(face.normal, d);
    } else {
        // face_blocks step by step, with the parts that depend on the start alone kept: the same
        // operations on the same numbers, so the same answer.
        if (candidate.group == group) return false;
        const float facing = -dot(candidate.normal, d);
        if (!(facing > 0.0f) || !(candidate.height > 0.0f)) return false;
        s = candidate.height / facing;
        if (!(s >= 0.0f) || !(s + 1.0f <= segment.limit)) return false;
        if (candidate.edgesDecided) {
            // Four edges' dot(edge, d) at a time, each lane as dot() rounds it: an edge whose product
            // is zero or less keeps the ray inside, the others take the edge test itself.
            using Lanes = Candidate::Lanes;
            const Lanes dx = {d.x, d.x, d.x, d.x}, dy = {d.y, d.y, d.y, d.y}, dz = {d.z, d.z, d.z, d.z};
            for (uint32_t g = 0; g * 4 < candidate.edgeCount; ++g) {
                const Lanes along = candidate.edgeX[g] * dx + candidate.edgeY[g] * dy + candidate.edgeZ[g] * dz;
                const auto ahead = along > Lanes{};
                if (!(ahead[0] | ahead[1] | ahead[2] | ahead[3])) continue;
                for (uint32_t i = g * 4; i < std::min(candidate.edgeCount, g * 4 + 4); ++i)
                    if (ahead[i % 4] && !inside_edge(candidate.edge(i), candidate.edgeSquares[i], d)) return false;
            }
        } else {
            for (uint32_t i = 0; i < candidate.edgeCount; ++i)
                if (!inside_edge(candidate.edge(i), candidate.edgeSquares[i], d)) return false;
        }
    }

    // The axes from plain arrays: Vector3's indexing is a choice per use where a loop is not
    // unrolled.
    const float size = shape.cellSize;
    const float fromAt[3] = {from.x, from.y, from.z}, along[3] = {d.x, d.y, d.z};
    const float origins[3] = {shape.origin.x, shape.origin.y, shape.origin.z};
    const int counts[3] = {shape.nx, shape.ny, shape.nz};
    long long cell[3];
    bool inListedBox = true;
#pragma GCC unroll 3
    for (int a = 0; a < 3; ++a) {
        const long long first = start.cell[a];
        const float da = along[a];
        const int step = std::fabs(da) <= grid.stepTolerance ? 0 : (da > 0.0f ? 1 : -1);
        if (step == 0) {
            cell[a] = first;
        } else {
            const double origin = origins[a];
            const double q = static_cast<double>(fromAt[a]) + static_cast<double>(da) * static_cast<double>(s);
            long long inQ;
            if (!segment.end->lastKnown[a] || !smallFloor((q - origin) * inverseSize_, inQ)) return false;
            const long long last = segment.end->last[a];
            const double corner = origin + static_cast<double>(inQ) * size;
            const double gap = std::min(q - corner, corner + size - q);
            cell[a] = step > 0 ? std::max(first, inQ) : std::min(first, inQ);
            const double crossings = static_cast<double>(std::llabs(cell[a] - first) + 1);
            const double travel = std::fabs(q - fromAt[a]) + 3.0 * size;
            const double error = start.cornerError[a] + crossings * (size + travel);
            if (!(gap > kMarginSlack * kUnitRoundoff * error + kMarginUnits)) return false;
            if (cell[a] < std::min(first, last) || cell[a] > std::max(first, last)) return false;
        }
        if (cell[a] < 0 || cell[a] >= counts[a]) return false;  // outside the grid
        inListedBox &= cell[a] >= candidate.listedLow[a] && cell[a] <= candidate.listedHigh[a];
    }
    if (inListedBox) return true;
    const size_t at = shape.storageIndex(static_cast<int>(cell[0]), static_cast<int>(cell[1]), static_cast<int>(cell[2]));
    if (at == candidate.listedIn) return true;
    const auto ids = grid.cells.cellIds(at);
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) return false;
    candidate.listedIn = at;
    return true;
}

// Everything it calls here is inlined: a question answered from memory costs a few tens of
// nanoseconds, and the calls and their saved registers were a good part of that.
[[gnu::flatten]] bool ShadowMemory::segmentClear(size_t slot, const Vector3& from, const Vector3& to, int group,
                                                 float length) {
    if (slot >= slots_.size()) slots_.resize(slot + 1);
    Slot& memory = slots_[slot];
    if (!(memory.start.from == from)) {
        // A light's segments mostly start at the light: its start is worked out once.
        memory.start = proof_->start(from);
        for (BlockerProof::Candidate& c : memory.faces)
            if (c.face != ShadowGrid::kNoBlocker) proof_->candidate(c.face, memory.start, c);
    }
    // The latest blocker first, then the one before it. The latest is empty only when all are.
    // The segment is made where it stays: copied from a temporary, its fields written one by one
    // were read back as wider words, which waited on the stores.
    if (memory.faces[memory.latest].face != ShadowGrid::kNoBlocker) {
        if (!(end_.to == to)) end_ = proof_->end(to);
        const BlockerProof::Segment segment = proof_->segment(memory.start, to, end_, length);
        for (size_t k = 0; k < kRemembered; ++k) {
            const size_t at = (memory.latest + k) % kRemembered;
            const BlockerProof::Candidate& c = memory.faces[at];
            if (c.face == ShadowGrid::kNoBlocker) break;
            if (proof_->blocks(c, memory.start, segment, group)) {
                memory.latest = static_cast<uint8_t>(at);
                ++remembered_answers_;
                return false;
            }
        }
    }
    ++grid_answers_;
    const uint32_t blocker = proof_->shadows().firstBlocker(from, to, group);
    if (blocker == ShadowGrid::kNoBlocker) return true;  // the old faces may block the next point again
    // The new blocker takes the place of the oldest.
    memory.latest = static_cast<uint8_t>((memory.latest + kRemembered - 1) % kRemembered);
    proof_->candidate(blocker, memory.start, memory.faces[memory.latest]);
    return false;
}

void ShadowMemory::forget() {
    for (Slot& memory : slots_)
        for (BlockerProof::Candidate& c : memory.faces) c.face = ShadowGrid::kNoBlocker;
}

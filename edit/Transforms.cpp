// Point, brush, origin and mesh-vertex transforms.
#include "edit/Transforms.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "core/BrushGeometry.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr float kRadToDeg = 57.295776f;

int axisIndex(char axis) {
    switch (axis) {
        case 'X': return 0;
        case 'Y': return 1;
        case 'Z': return 2;
        default: return -1;
    }
}

// Applies a point map to every polygon point, then brings normals, textures and bounds up to date.
template <class Map>
void reshapeBrush(Brush& brush, Map&& map, bool sort) {
    for (Face& f : brush.faces) {
        for (Vector3& p : f.points) p = map(p);
        f.forgetPlanePoints();
        polygonNormal(f);
        if (sort) sortPolygon(f);
        f.projectTexture();
    }
    brush.computeBounds();
}

template <class Map>
void reshapeOrigin(Entity& entity, Map&& map) {
    Vector3 origin;
    if (entity.getOrigin(origin)) entity.setOrigin(map(origin));
}

// Marks the vertices a vertex transform moves; false when there are none.
bool markVertices(Mesh& mesh, MeshVertexSet set) {
    const size_t count = mesh.vertices.size();
    bool any = false;
    auto mark = [&](uint32_t v) {
        if (v < count) {
            mesh.vertices[v].marked = 1;
            any = true;
        }
    };
    for (MeshVertex& v : mesh.vertices) {
        v.marked = set == MeshVertexSet::All || (set == MeshVertexSet::Selected && v.selected);
        any = any || v.marked;
    }
    if (set == MeshVertexSet::OfSelectedTriangles)
        for (const MeshTriangle& t : mesh.triangles)
            if (t.selected)
                for (uint32_t v : t.v) mark(v);
    if (set == MeshVertexSet::OfSelectedEdges)
        for (const MeshEdge& e : mesh.edges)
            if (e.selected)
                for (uint32_t v : e.v) mark(v);
    return any;
}

// An odd number of negative factors on the scaled axes turns the brush inside out.
bool reflects(const AxisMask& mask, const Vector3& factors) {
    int negative = 0;
    for (int a = 0; a < 3; ++a) negative += (mask[a] && factors[a] < 0.0f) ? 1 : 0;
    return negative % 2 == 1;
}
}  // namespace

// ---- points ---------------------------------------------------------------------------------

Vector3 rotatePoint(const Vector3& p, char axis, const Vector3& c, float angle) {
    const int keep = axisIndex(axis);
    if (keep < 0) return p;
    // The two coordinates turned, in the order of the rotation formulas.
    const int i = keep == 0 ? 1 : 0;
    const int j = keep == 2 ? 1 : 2;
    const float cs = std::cos(angle), sn = std::sin(angle);
    const float di = p[i] - c[i], dj = p[j] - c[j];
    Vector3 r = p;
    r[i] = c[i] + di * cs - dj * sn;
    r[j] = c[j] + dj * cs + di * sn;
    return r;
}

Vector3 mirrorPoint(const Vector3& p, char axis, const Vector3& pivot) {
    const int keep = axisIndex(axis);
    if (keep < 0) return p;
    Vector3 r = pivot * 2.0f - p;
    r[keep] = p[keep];
    return r;
}

Vector3 scalePoint(const Vector3& p, const Vector3& pivot, const AxisMask& mask, const Vector3& factors) {
    Vector3 r = p;
    for (int a = 0; a < 3; ++a)
        if (mask[a]) r[a] = pivot[a] + factors[a] * (p[a] - pivot[a]);
    return r;
}

Vector3 skewPoint(const Vector3& p, const Vector3& boxMin, const Vector3& boxMax, int side, const Vector3& shear) {
    if (side < 0 || side > 5) return p;
    const int axis = side / 2;
    const bool fixedAtMin = side % 2 == 1;  // odd sides drag the maximum face
    const Vector3& reference = fixedAtMin ? boxMin : boxMax;
    Vector3 extent;
    extent[axis] = fixedAtMin ? boxMax[axis] - boxMin[axis] : boxMin[axis] - boxMax[axis];
    const Vector3 d = p - reference;
    Vector3 r = p;
    for (int a = 0; a < 3; ++a) {
        if (shear[a] == 0.0f) continue;
        for (int b = 0; b < 3; ++b)
            if (b != a && extent[b] != 0.0f) r[a] += d[b] / extent[b] * shear[a];
    }
    return r;
}

Vector3 mapPointToBox(const Vector3& p, const Vector3& oldMin, const Vector3& oldMax, const Vector3& newMin,
                      const Vector3& newMax) {
    Vector3 r = p;
    for (int a = 0; a < 3; ++a) {
        const float oldSize = oldMax[a] - oldMin[a];
        if (oldSize == 0.0f) continue;
        float newSize = newMax[a] - newMin[a];
        if (newSize == 0.0f) newSize = oldSize;
        r[a] = (p[a] - oldMin[a]) / oldSize * newSize + newMin[a];
    }
    return r;
}

float snapToGrid(float value, float grid) {
    if (!(grid > 0.0f) || !std::isfinite(grid)) return value;
    return grid * static_cast<float>(std::floor(static_cast<double>(value) / grid + 0.5));
}

// ---- brushes --------------------------------------------------------------------------------

namespace {
bool sameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
bool sameBits(const Vector3& a, const Vector3& b) { return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z); }

// Nonzero when a and b differ in any bit, without a branch: the bits read as 8 and 4 bytes.
uint64_t differingBits(const Vector3& a, const Vector3& b) {
    static_assert(sizeof(Vector3) == 12);
    uint64_t a01, b01;
    uint32_t a2, b2;
    std::memcpy(&a01, &a, 8);
    std::memcpy(&b01, &b, 8);
    std::memcpy(&a2, reinterpret_cast<const char*>(&a) + 8, 4);
    std::memcpy(&b2, reinterpret_cast<const char*>(&b) + 8, 4);
    return (a01 ^ b01) | (a2 ^ b2);
}

// Four floats or words as one value, so the per-coordinate check below is a few vector
// operations instead of a dozen scalar ones per point.
using Floats4 = float __attribute__((vector_size(16)));
using Words4 = uint32_t __attribute__((vector_size(16)));

// Appends the coordinates of points [at, at + count) that moving back would not return;
// `first` numbers the list's first point within the record.
void keepRounded(const std::vector<Vector3>& points, size_t at, size_t count, const Vector3& delta, uint32_t first,
                 TranslateRecord& r) {
    for (size_t i = at; i < at + count; ++i) {
        const Vector3& p = points[i];
        const Vector3 back = (p + delta) - delta;
        for (int a = 0; a < 3; ++a)
            if (!sameBits(back[a], p[a]))
                r.points.push_back({(first + static_cast<uint32_t>(i)) * 3 + static_cast<uint32_t>(a), p[a]});
    }
}

Words4 bitsOf(const Floats4& v) {
    Words4 w;
    std::memcpy(&w, &v, sizeof(w));
    return w;
}

// Whether any word is nonzero: one compare and a mask where the vector unit has them.
bool anyBits(const Words4& w) {
#if defined(__SSE2__)
    const __m128i v = reinterpret_cast<__m128i>(w);
    return _mm_movemask_epi8(_mm_cmpeq_epi32(v, _mm_setzero_si128())) != 0xFFFF;
#else
    return (w[0] | w[1] | w[2] | w[3]) != 0;
#endif
}

// The delta repeated over four points' twelve coordinates, made once per brush.
struct Shift4 {
    Floats4 d0, d1, d2;
    explicit Shift4(const Vector3& d)
        : d0{d.x, d.y, d.z, d.x}, d1{d.y, d.z, d.x, d.y}, d2{d.z, d.x, d.y, d.z} {}
};

// Moves the points by delta, noting each coordinate that moving back would not return: four
// points (three vectors of four coordinates) at a time, the rare block that has one read again.
// The three vectors are named, not looped over, so that they stay in registers.
void movePoints(std::vector<Vector3>& points, const Vector3& delta, const Shift4& shift, TranslateRecord& r,
                uint32_t first, bool& moved) {
    static_assert(sizeof(Vector3) == 3 * sizeof(float) && std::is_trivially_copyable_v<Vector3>);
    const Floats4 d0 = shift.d0, d1 = shift.d1, d2 = shift.d2;
    Words4 changes{};
    const size_t n = points.size();
    size_t at = 0;
    for (; at + 4 <= n; at += 4) {
        char* block = reinterpret_cast<char*>(points.data() + at);
        Floats4 p0, p1, p2;
        std::memcpy(&p0, block, sizeof(p0));
        std::memcpy(&p1, block + sizeof(p0), sizeof(p1));
        std::memcpy(&p2, block + 2 * sizeof(p0), sizeof(p2));
        const Floats4 q0 = p0 + d0, q1 = p1 + d1, q2 = p2 + d2;
        const Words4 differs = (bitsOf(q0 - d0) ^ bitsOf(p0)) | (bitsOf(q1 - d1) ^ bitsOf(p1)) |
                               (bitsOf(q2 - d2) ^ bitsOf(p2));
        changes |= reinterpret_cast<Words4>(q0 != p0) | reinterpret_cast<Words4>(q1 != p1) |
                   reinterpret_cast<Words4>(q2 != p2);
        if (anyBits(differs)) [[unlikely]]
            keepRounded(points, at, 4, delta, first, r);
        std::memcpy(block, &q0, sizeof(q0));
        std::memcpy(block + sizeof(q0), &q1, sizeof(q1));
        std::memcpy(block + 2 * sizeof(q0), &q2, sizeof(q2));
    }
    bool tailChanges = false;
    for (; at < n; ++at) {
        Vector3& p = points[at];
        const Vector3 q = p + delta;
        if (!sameBits(q - delta, p)) [[unlikely]]
            keepRounded(points, at, 1, delta, first, r);
        tailChanges = tailChanges || q.x != p.x || q.y != p.y || q.z != p.z;
        p = q;
    }
    moved = moved || tailChanges || anyBits(changes);
}

// Gathers a brush's plane point marks 64 faces to a word, stored when full or at the brush's end:
// a byte stored per face may alias any field, which made later accesses in the face's pass reloads.
class MarkWriter {
public:
    MarkWriter(std::vector<uint64_t>& words, uint32_t faces) : words_(words), bit_(faces % 64) {
        // The last word is still being filled.
        if (bit_ != 0) {
            word_ = words_.back();
            words_.pop_back();
        }
    }
    void add(bool mark) {
        word_ |= uint64_t{mark} << bit_;
        if (++bit_ == 64) {
            words_.push_back(word_);
            word_ = 0;
            bit_ = 0;
        }
    }
    void finish() {
        if (bit_ != 0) words_.push_back(word_);
    }

private:
    std::vector<uint64_t>& words_;
    uint64_t word_ = 0;
    uint32_t bit_;
};

// Two pairs at a time: a face has few, and a library copy call cost more than the copying.
void copyPairs(const TexPair* from, size_t count, TexPair* to) {
    static_assert(sizeof(Floats4) == 2 * sizeof(TexPair) && std::is_trivially_copyable_v<TexPair>);
    size_t i = 0;
    for (; i + 2 <= count; i += 2) {
        Floats4 two;
        std::memcpy(&two, from + i, sizeof(two));
        std::memcpy(static_cast<void*>(to + i), &two, sizeof(two));
    }
    if (i < count) to[i] = from[i];
}

// Moves a face's points and notes what the texture work after it overwrites: the plane point
// mark, the texture coordinates, and the axes, these for now on trial at the end of the
// record's list. The record's counters are kept here while a brush is moved.
class PointRecorder {
public:
    PointRecorder(TranslateRecord& r, const Vector3& delta)
        : r_(r), delta_(delta), shift_(delta), marks_(r.planePoints, r.faces), face_(r.faces),
          pointCount_(r.pointCount), texCoordCount_(r.texCoordCount), moved_(r.moved) {}

    void move(Face& f) {
        TranslateRecord::Axes& trial = r_.axes.emplace_back();
        trial.face = face_;
        // Copied as bytes: built as vectors of floats, the entry took a dozen shuffles.
        std::memcpy(&trial.uAxis, &f.uAxis, sizeof(Vector3));
        std::memcpy(&trial.vAxis, &f.vAxis, sizeof(Vector3));
        std::memcpy(&trial.projectionNormal, &f.texture.projectionNormal, sizeof(Vector3));
        marks_.add(f.hasPlanePoints);
        const size_t texCount = f.texCoords.size();
        if (texCoordCount_ + texCount > r_.texCoords.size()) [[unlikely]]
            r_.texCoords.resize(std::max(texCoordCount_ + texCount, r_.texCoords.size() * 2));
        copyPairs(f.texCoords.data(), texCount, r_.texCoords.data() + texCoordCount_);
        texCoordCount_ += texCount;
        if (texCount != f.points.size()) [[unlikely]]
            r_.texCounts.push_back({face_, static_cast<uint32_t>(texCount)});
        movePoints(f.points, delta_, shift_, r_, pointCount_, moved_);
        pointCount_ += static_cast<uint32_t>(f.points.size());
        ++face_;
    }
    void finish() {
        marks_.finish();
        r_.texCoordCount = texCoordCount_;
        r_.pointCount = pointCount_;
        r_.moved = moved_;
    }

private:
    TranslateRecord& r_;
    const Vector3 delta_;
    const Shift4 shift_;
    MarkWriter marks_;
    uint32_t face_, pointCount_;
    size_t texCoordCount_;
    bool moved_;
};

// One body for both forms, so the recorded move computes exactly what the direct one does; the
// direct form compiles without any of the recording. What undoing needs of a face is noted in
// the pass that moves it (a pass of its own, before or after, cost more).
template <bool Record>
void translate(Brush& brush, const Vector3& delta, bool lockTexture, TranslateRecord* record) {
    [[maybe_unused]] uint32_t face = 0;
    [[maybe_unused]] size_t trial = 0, kept = 0;
    if constexpr (Record) {
        record->boxes.push_back({brush.bounds, brush.centre});
        face = record->faces;
        trial = kept = record->axes.size();
    }
    // Nothing in the direct form.
    [[maybe_unused]] std::conditional_t<Record, PointRecorder, bool> points = [&] {
        if constexpr (Record) return PointRecorder(*record, delta);
        else return false;
    }();
    for (Face& f : brush.faces) {
        if constexpr (Record) points.move(f);
        else
            for (Vector3& p : f.points) p += delta;
        f.forgetPlanePoints();
        if (lockTexture) {
            f.deriveAxes();
            TextureInfo& t = f.texture;
            if (t.uScale != 0.0f) {
                const float before = t.uOffset, by = dot(f.uAxis, delta) / t.uScale;
                t.uOffset -= by;
                if constexpr (Record)
                    if (!sameBits(t.uOffset + by, before)) [[unlikely]]
                        record->offsets.push_back({face * 2, before});
            }
            if (t.vScale != 0.0f) {
                const float before = t.vOffset, by = dot(f.vAxis, delta) / t.vScale;
                t.vOffset -= by;
                if constexpr (Record)
                    if (!sameBits(t.vOffset + by, before)) [[unlikely]]
                        record->offsets.push_back({face * 2 + 1, before});
            }
        }
        f.projectTexture();
        if constexpr (Record) {
            // The axes follow from fields a move keeps; those on trial stay only where they were stale.
            const TranslateRecord::Axes& before = record->axes[trial++];
            if ((differingBits(before.uAxis, f.uAxis) | differingBits(before.vAxis, f.vAxis) |
                 differingBits(before.projectionNormal, f.texture.projectionNormal)) != 0) [[unlikely]]
                record->axes[kept++] = before;
            ++face;
        }
    }
    if constexpr (Record) {
        points.finish();
        record->axes.resize(kept);
        record->faces = face;
    }
    brush.computeBounds();
}
}  // namespace

void translateBrush(Brush& brush, const Vector3& delta, bool lockTexture) {
    translate<false>(brush, delta, lockTexture, nullptr);
}

void translateBrush(Brush& brush, const Vector3& delta, bool lockTexture, TranslateRecord& record) {
    translate<true>(brush, delta, lockTexture, &record);
}

void untranslateBrush(Brush& brush, const Vector3& delta, bool lockTexture, const TranslateRecord& r,
                      TranslateRecord::Cursor& at) {
    for (Face& f : brush.faces) {
        for (Vector3& p : f.points) {
            p -= delta;
            const size_t end = (size_t{at.point} + 1) * 3;
            for (; at.pointValue < r.points.size() && r.points[at.pointValue].index < end; ++at.pointValue)
                p[static_cast<int>(r.points[at.pointValue].index % 3)] = r.points[at.pointValue].value;
            ++at.point;
        }
        f.hasPlanePoints = (r.planePoints[at.face / 64] >> (at.face % 64) & 1) != 0;
        if (lockTexture) {
            // The axes are still those the move shifted the offsets along.
            TextureInfo& t = f.texture;
            if (t.uScale != 0.0f) t.uOffset += dot(f.uAxis, delta) / t.uScale;
            if (t.vScale != 0.0f) t.vOffset += dot(f.vAxis, delta) / t.vScale;
            for (; at.offset < r.offsets.size() && r.offsets[at.offset].index / 2 == at.face; ++at.offset)
                (r.offsets[at.offset].index % 2 ? t.vOffset : t.uOffset) = r.offsets[at.offset].value;
        }
        size_t count = f.points.size();
        if (at.count < r.texCounts.size() && r.texCounts[at.count].face == at.face) count = r.texCounts[at.count++].count;
        f.texCoords.assign(r.texCoords.begin() + static_cast<std::ptrdiff_t>(at.texCoord),
                           r.texCoords.begin() + static_cast<std::ptrdiff_t>(at.texCoord + count));
        at.texCoord += count;
        if (at.axes < r.axes.size() && r.axes[at.axes].face == at.face) {
            const TranslateRecord::Axes& axes = r.axes[at.axes++];
            f.uAxis = axes.uAxis;
            f.vAxis = axes.vAxis;
            f.texture.projectionNormal = axes.projectionNormal;
        }
        ++at.face;
    }
    const TranslateRecord::Box& box = r.boxes[at.brush++];
    brush.bounds = box.bounds;
    brush.centre = box.centre;
}

void TranslateRecord::clear() {
    points.clear();
    offsets.clear();
    planePoints.clear();
    texCoordCount = 0;
    texCounts.clear();
    axes.clear();
    boxes.clear();
    faces = pointCount = 0;
    moved = false;
}

size_t TranslateRecord::bytes() const {
    return points.capacity() * sizeof(Value) + offsets.capacity() * sizeof(Value) +
           planePoints.capacity() * sizeof(uint64_t) + texCoords.capacity() * sizeof(TexPair) +
           texCounts.capacity() * sizeof(Count) + axes.capacity() * sizeof(Axes) + boxes.capacity() * sizeof(Box);
}

void rotateBrush(Brush& brush, char axis, const Vector3& pivot, float angle, bool lockTexture) {
    if (axisIndex(axis) < 0) return;
    const Vector3 worldOrigin;
    for (Face& f : brush.faces) {
        if (f.points.empty()) continue;
        f.deriveAxes();
        const Vector3 first = f.points[0], keptU = f.uAxis, keptV = f.vAxis;
        for (Vector3& p : f.points) p = rotatePoint(p, axis, pivot, angle);
        f.forgetPlanePoints();
        polygonNormal(f);
        if (lockTexture) {
            TextureInfo& t = f.texture;
            t.projectionNormal = rotatePoint(t.projectionNormal, axis, worldOrigin, angle);
            const Vector3 wantedU = rotatePoint(keptU, axis, worldOrigin, angle);
            const Vector3 wantedV = rotatePoint(keptV, axis, worldOrigin, angle);
            f.deriveAxes();
            t.rotation += axisPairAngle(f.uAxis, f.vAxis, wantedU, wantedV) * kRadToDeg;
            f.deriveAxes();
            const Vector3& moved = f.points[0];
            if (t.uScale != 0.0f) t.uOffset += (dot(first, keptU) - dot(moved, f.uAxis)) / t.uScale;
            if (t.vScale != 0.0f) t.vOffset += (dot(first, keptV) - dot(moved, f.vAxis)) / t.vScale;
        }
        f.projectTexture();
    }
    brush.computeBounds();
}

void scaleBrush(Brush& brush, const Vector3& pivot, const AxisMask& mask, const Vector3& factors) {
    // A reflecting scale reverses the point order so the faces keep pointing outwards.
    const bool reverse = reflects(mask, factors);
    for (Face& f : brush.faces)
        if (reverse) f.reversePoints();
    reshapeBrush(brush, [&](const Vector3& p) { return scalePoint(p, pivot, mask, factors); }, false);
}

void mirrorBrush(Brush& brush, char axis, const Vector3& pivot) {
    if (axisIndex(axis) < 0) return;
    reshapeBrush(brush, [&](const Vector3& p) { return mirrorPoint(p, axis, pivot); }, true);
}

void skewBrush(Brush& brush, const Vector3& boxMin, const Vector3& boxMax, int side, const Vector3& shear) {
    reshapeBrush(brush, [&](const Vector3& p) { return skewPoint(p, boxMin, boxMax, side, shear); }, false);
}

void mapBrushToBox(Brush& brush, const Vector3& oldMin, const Vector3& oldMax, const Vector3& newMin,
                   const Vector3& newMax) {
    reshapeBrush(brush, [&](const Vector3& p) { return mapPointToBox(p, oldMin, oldMax, newMin, newMax); }, false);
}

// ---- origins --------------------------------------------------------------------------------

void moveOrigin(Entity& entity, const Vector3& delta) {
    reshapeOrigin(entity, [&](const Vector3& p) { return p + delta; });
}
void rotateOrigin(Entity& entity, char axis, const Vector3& pivot, float angle) {
    reshapeOrigin(entity, [&](const Vector3& p) { return rotatePoint(p, axis, pivot, angle); });
}
void scaleOrigin(Entity& entity, const Vector3& pivot, const AxisMask& mask, const Vector3& factors) {
    reshapeOrigin(entity, [&](const Vector3& p) { return scalePoint(p, pivot, mask, factors); });
}
void mirrorOrigin(Entity& entity, char axis, const Vector3& pivot) {
    reshapeOrigin(entity, [&](const Vector3& p) { return mirrorPoint(p, axis, pivot); });
}
void skewOrigin(Entity& entity, const Vector3& boxMin, const Vector3& boxMax, int side, const Vector3& shear) {
    reshapeOrigin(entity, [&](const Vector3& p) { return skewPoint(p, boxMin, boxMax, side, shear); });
}
void mapOriginToBox(Entity& entity, const Vector3& oldMin, const Vector3& oldMax, const Vector3& newMin,
                    const Vector3& newMax) {
    reshapeOrigin(entity, [&](const Vector3& p) { return mapPointToBox(p, oldMin, oldMax, newMin, newMax); });
}

// ---- patches and meshes --------------------------------------------------------------------------------

bool transformPatchPoints(Patch& patch, bool onlySelected, const PointMap& map, int tessN, int tessM) {
    bool any = false;
    for (PatchPoint& c : patch.points)
        if (!onlySelected || c.selected) {
            c.setPosition(map(c.position()));
            any = true;
        }
    if (any) patch.tessellate(tessN, tessM);
    return any;
}

bool transformMeshVertices(Mesh& mesh, MeshVertexSet set, const PointMap& map) {
    if (!markVertices(mesh, set)) return false;
    for (MeshVertex& v : mesh.vertices)
        if (v.marked) v.position = map(v.position);
    mesh.computeNormals();
    mesh.computeBounds();
    return true;
}

MeshVertexSet vertexSetFor(SelectionKind kind) {
    switch (kind) {
        case SelectionKind::Objects: return MeshVertexSet::All;
        case SelectionKind::Triangles: return MeshVertexSet::OfSelectedTriangles;
        case SelectionKind::Vertices: return MeshVertexSet::Selected;
        case SelectionKind::Edges: return MeshVertexSet::OfSelectedEdges;
    }
    return MeshVertexSet::All;
}

void skewMesh(Mesh& mesh, MeshVertexSet set, const Vector3& boxMin, const Vector3& boxMax, int side,
              const Vector3& shear) {
    transformMeshVertices(mesh, set, [&](const Vector3& p) { return skewPoint(p, boxMin, boxMax, side, shear); });
}
void fitMeshToBox(Mesh& mesh, MeshVertexSet set, const Vector3& oldMin, const Vector3& oldMax,
                  const Vector3& newMin, const Vector3& newMax) {
    transformMeshVertices(mesh, set, [&](const Vector3& p) { return mapPointToBox(p, oldMin, oldMax, newMin, newMax); });
}
void scaleMesh(Mesh& mesh, MeshVertexSet set, const Vector3& centre, const AxisMask& mask, const Vector3& factors) {
    transformMeshVertices(mesh, set, [&](const Vector3& p) { return scalePoint(p, centre, mask, factors); });
}
void moveMesh(Mesh& mesh, MeshVertexSet set, const Vector3& delta) {
    transformMeshVertices(mesh, set, [&](const Vector3& p) { return p + delta; });
}
void mirrorMesh(Mesh& mesh, MeshVertexSet set, char axis, const Vector3& pivot) {
    transformMeshVertices(mesh, set, [&](const Vector3& p) { return mirrorPoint(p, axis, pivot); });
}
void rotateMesh(Mesh& mesh, MeshVertexSet set, char axis, const Vector3& pivot, float angle) {
    transformMeshVertices(mesh, set, [&](const Vector3& p) { return rotatePoint(p, axis, pivot, angle); });
}

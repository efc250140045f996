#include "compiler/ShadowTree.h"

#include <algorithm>
#include <bit>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "compiler/FaceHit.h"
#include "compiler/RayWalk.h"

namespace {
// The tree's depth is bounded when it is built (about 40 plus the halvings of the face count), and
// each node puts at most three more on the stack.
constexpr int kStackDepth = 256;
// The hit point is placed well enough in its cell to stand for the walk from this facing on.
constexpr float kPlacedFacing = 0.01f;
constexpr float kRounding = 1.0f / 16777216.0f;  // half a float's last place, relative
}  // namespace

bool ShadowTree::listedOnWalk(uint32_t id, const Vector3& n, const Vector3& point, const Vector3& from,
                              const Vector3& to, const Vector3& d) const {
    const GridShape& shape = grid_->shape;
    const float facing = -dot(n, d);
    if (facing >= kPlacedFacing) {
        // The walk passes through every cell the segment crosses, give or take its slack: a hit
        // lying deeper than that inside a cell listing the face is on the walk.
        const Vector3 hit = from + d * (dot(n, from - point) / facing);
        const float margin = walkSlack_ + 16.0f * kRounding * coordinateLimit_ / kPlacedFacing + 0.05f;
        int cell[3];
        bool placed = true;
        for (int a = 0; a < 3 && placed; ++a) {
            const float at = (hit[a] - shape.origin[a]) / shape.cellSize;
            const float whole = std::floor(at);
            const float inside = (at - whole) * shape.cellSize;
            const int count = a == 0 ? shape.nx : (a == 1 ? shape.ny : shape.nz);
            placed = inside >= margin && inside <= shape.cellSize - margin && whole >= 0.0f &&
                     whole < static_cast<float>(count);
            cell[a] = static_cast<int>(whole);
        }
        if (placed) {
            const auto ids = grid_->cells.cellIds(shape.storageIndex(cell[0], cell[1], cell[2]));
            if (std::find(ids.begin(), ids.end(), id) != ids.end()) return true;
        }
    }
    return !walk_ray_cells(*grid_, from, to, [&](size_t cell, const Vector3&, float) {
        const auto ids = grid_->cells.cellIds(cell);
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    });
}

namespace {
// Which of the four lanes' boxes the segment enters: all lanes at once on SSE, one by one elsewhere. A lane whose faces may be grazed takes its cell boxes and
// the whole segment; any other its point boxes grown for the segment's length, and the segment
// short of the end where no accepted hit lies.
struct SegmentLanes {
    float origin[3], inv[3], limit;
    // Lanes holding a face of the given normal sets, as bits.
    static void sets(const ShadowTree::Node& node, uint32_t facing, uint32_t grazing, unsigned& open, unsigned& grazed) {
#if defined(__SSE2__)
        const __m128i sets = _mm_load_si128(reinterpret_cast<const __m128i*>(node.normalSets)), none = _mm_setzero_si128();
        const __m128i away = _mm_cmpeq_epi32(_mm_and_si128(sets, _mm_set1_epi32(static_cast<int>(facing))), none);
        const __m128i steep = _mm_cmpeq_epi32(_mm_and_si128(sets, _mm_set1_epi32(static_cast<int>(grazing))), none);
        open = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(away))) ^ 15u;
        grazed = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(steep))) ^ 15u;
#else
        open = grazed = 0;
        for (int l = 0; l < 4; ++l) {
            open |= ((node.normalSets[l] & facing) != 0 ? 1u : 0u) << l;
            grazed |= ((node.normalSets[l] & grazing) != 0 ? 1u : 0u) << l;
        }
#endif
    }
    unsigned enter(const ShadowTree::Node& node, const ShadowTree::CellBoxes& cells, unsigned grazed) const {
#if defined(__SSE2__)
        const __m128 tight = _mm_castsi128_ps(_mm_cmpeq_epi32(
            _mm_and_si128(_mm_set1_epi32(static_cast<int>(grazed)), _mm_setr_epi32(1, 2, 4, 8)), _mm_setzero_si128()));
        const __m128 far = _mm_add_ps(_mm_set1_ps(limit), _mm_loadu_ps(node.span));
        const __m128 grow = _mm_and_ps(tight, _mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(node.square), far),
                                                                           _mm_set1_ps(ShadowTree::kLinearGrowth)),
                                                                far),
                                                     _mm_loadu_ps(node.rest)));
        __m128 t0 = _mm_setzero_ps();
        __m128 t1 = _mm_sub_ps(_mm_set1_ps(limit), _mm_and_ps(tight, _mm_loadu_ps(node.trim)));
        for (int a = 0; a < 3; ++a) {
            const __m128 l = _mm_or_ps(_mm_and_ps(tight, _mm_sub_ps(_mm_loadu_ps(node.lo[a]), grow)),
                                       _mm_andnot_ps(tight, _mm_loadu_ps(cells.lo[a])));
            const __m128 h = _mm_or_ps(_mm_and_ps(tight, _mm_add_ps(_mm_loadu_ps(node.hi[a]), grow)),
                                       _mm_andnot_ps(tight, _mm_loadu_ps(cells.hi[a])));
            const __m128 o = _mm_set1_ps(origin[a]), r = _mm_set1_ps(inv[a]);
            const __m128 u = _mm_mul_ps(_mm_sub_ps(l, o), r), v = _mm_mul_ps(_mm_sub_ps(h, o), r);
            t0 = _mm_max_ps(t0, _mm_min_ps(u, v));
            t1 = _mm_min_ps(t1, _mm_max_ps(u, v));
        }
        return static_cast<unsigned>(_mm_movemask_ps(_mm_cmple_ps(t0, t1)));
#else
        unsigned hit = 0;
        for (int l = 0; l < 4; ++l) {
            const bool loose = grazed >> l & 1u;
            const float far = limit + node.span[l];
            const float grow = loose ? 0.0f : (node.square[l] * far + ShadowTree::kLinearGrowth) * far + node.rest[l];
            float t0 = 0.0f, t1 = limit - (loose ? 0.0f : node.trim[l]);
            for (int a = 0; a < 3; ++a) {
                const float u = ((loose ? cells.lo[a][l] : node.lo[a][l] - grow) - origin[a]) * inv[a];
                const float v = ((loose ? cells.hi[a][l] : node.hi[a][l] + grow) - origin[a]) * inv[a];
                t0 = std::max(t0, std::min(u, v));
                t1 = std::min(t1, std::max(u, v));
            }
            hit |= (t0 <= t1 ? 1u : 0u) << l;
        }
        return hit;
#endif
    }
};
}  // namespace

bool ShadowTree::segmentClear(const Vector3& from, const Vector3& to, int group) const {
    if (nodes_.empty() || !isFinite(from) || !isFinite(to)) return packed_.segmentClear(from, to, group);
    if (!(std::fabs(from.x) <= coordinateLimit_ && std::fabs(from.y) <= coordinateLimit_ &&
          std::fabs(from.z) <= coordinateLimit_ && std::fabs(to.x) <= coordinateLimit_ &&
          std::fabs(to.y) <= coordinateLimit_ && std::fabs(to.z) <= coordinateLimit_))
        return packed_.segmentClear(from, to, group);
    // The same direction and length as the grid's walk gives the exact test.
    const Vector3 d = normalized(to - from);
    const float limit = length(to - from);
    if (!(limit <= kTreeReach)) return packed_.segmentClear(from, to, group);

    SegmentLanes lanes{{from.x, from.y, from.z}, {}, limit};
    const float dir[3] = {d.x, d.y, d.z};
    for (int a = 0; a < 3; ++a) {
        // An axis the ray does not move on gets a huge finite inverse: no 0 * infinity.
        lanes.inv[a] = 1.0f / (std::fabs(dir[a]) < 1e-20f ? std::copysign(1e-20f, dir[a]) : dir[a]);
    }
    // Per normal set: can its faces face the ray, and do they all meet it steeply enough for the
    // grown point boxes?
    uint32_t facing = 0, grazing = 0;
    for (size_t c = 0; c < normalCentres_.size(); ++c) {
        const float f = -dot(normalCentres_[c], d), spread = normalSpread_[c] + 1e-5f;
        if (f + spread < 0.0f) continue;
        facing |= uint32_t{1} << c;
        if (f - spread < kTreeFacing) grazing |= uint32_t{1} << c;
    }

    uint32_t stack[kStackDepth];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const uint32_t at = stack[--top];
        const Node& node = nodes_[at];
        unsigned open, grazed;
        lanes.sets(node, facing, grazing, open, grazed);
        if (!open) continue;
        open &= lanes.enter(node, cellBoxes_[at], grazed);
        // Leaves are tested at once, inner nodes go on the stack.
        for (; open; open &= open - 1) {
            const int l = std::countr_zero(open);
            const uint32_t child = node.child[l];
            if (!(child & kLeaf)) {
                stack[top++] = child;
                continue;
            }
            const Vector3* block = faceBlocks_.data() + (child & kFirstMask);
            for (uint32_t i = (child & ~kLeaf) >> kFacesShift; i > 0; --i) {
                const Vector3& normal = block[0];
                const uint32_t id = std::bit_cast<uint32_t>(block[1].y), points = std::bit_cast<uint32_t>(block[1].z);
                if (std::bit_cast<int32_t>(block[1].x) != group &&
                    face_blocks(normal, block + kFaceHead, points, from, d, limit) &&
                    listedOnWalk(id, normal, block[kFaceHead], from, to, d))
                    return false;
                block += kFaceHead + points;
            }
        }
        if (top > kStackDepth - 4) return packed_.segmentClear(from, to, group);  // not met in practice
    }
    return true;
}

size_t ShadowTree::memoryBytes() const {
    return nodes_.capacity() * sizeof(Node) + cellBoxes_.capacity() * sizeof(CellBoxes) +
           faceBlocks_.capacity() * sizeof(Vector3) + packed_.memoryBytes();
}

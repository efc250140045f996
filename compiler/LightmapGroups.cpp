#include "compiler/LightmapGroups.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "compiler/LightingGeometry.h"
#include "compiler/LightingParallel.h"

namespace {

constexpr float kCellGrow = 0.001f;
constexpr int kBorderTexels = 2;    // texels of border before the faces on each axis
constexpr int kSizeSlack = 5;       // texels not spanned by the faces' extent

bool isDetail(const Face& face) { return face.texture.isDetail(); }

// Every face in document order with what the connection test reads of it, side by side, and the
// document index of each face the voxel grid registered.
struct FaceIndex {
    std::vector<Face*> faces;
    std::vector<ConnectKey> keys;
    std::vector<uint8_t> detail;
    std::vector<uint32_t> ofRegistered;
};

constexpr uint32_t kUnlisted = UINT32_MAX;
constexpr size_t kRun = 256;  // faces handed to a thread at a time

FaceIndex indexFaces(const VoxelGrid& grid, MapDocument& document, unsigned threads) {
    FaceIndex index;
    for (Entity& entity : document.entities)
        for (Brush& brush : entity.brushes)
            for (Face& face : brush.faces) index.faces.push_back(&face);
    index.keys.resize(index.faces.size());
    index.detail.resize(index.faces.size());
    parallel_runs(threads, index.faces.size(), kRun, [&](size_t i) {
        index.keys[i] = ConnectKey(*index.faces[i]);
        index.detail[i] = isDetail(*index.faces[i]) ? 1 : 0;
    });
    // The grid registers the document's faces in document order, leaving out those outside it.
    const std::vector<Face*>& registered = grid.cells.faces();
    index.ofRegistered.assign(registered.size(), kUnlisted);
    size_t r = 0;
    for (size_t i = 0; i < index.faces.size() && r < registered.size(); ++i)
        if (registered[r] == index.faces[i]) index.ofRegistered[r++] = static_cast<uint32_t>(i);
    if (r < registered.size()) {
        // Another order after all: find each registered face by its address.
        std::unordered_map<const Face*, uint32_t> where;
        for (size_t i = 0; i < index.faces.size(); ++i) where.emplace(index.faces[i], static_cast<uint32_t>(i));
        for (size_t k = 0; k < registered.size(); ++k) {
            auto it = where.find(registered[k]);
            index.ofRegistered[k] = it == where.end() ? kUnlisted : it->second;
        }
    }
    return index;
}

// The faces a group may grow by from face f: every other face the voxel cells around it list
// (cells in x, y, z order, each face at its first listing) that is not detail and passes the quick
// part of the connection test. A face listed again in a later cell is, by then, in the group or
// not connected, as at its first listing, so leaving out the repeats keeps the flood's order.
// `seen` holds, per face, the last face whose list met it, plus one.
void mayConnect(uint32_t f, const FaceIndex& index, const VoxelGrid& grid, std::vector<uint32_t>& seen,
                std::vector<uint32_t>& out) {
    const ConnectKey& key = index.keys[f];
    int lo[3], hi[3];
    if (!grid.shape.cellRange(key.bounds, kCellGrow, 0, lo, hi)) return;
    for (int x = lo[0]; x <= hi[0]; ++x)
        for (int y = lo[1]; y <= hi[1]; ++y)
            for (int z = lo[2]; z <= hi[2]; ++z)
                for (uint32_t id : grid.cells.cellIds(grid.shape.storageIndex(x, y, z))) {
                    const uint32_t g = index.ofRegistered[id];
                    if (g == kUnlisted || g == f || seen[g] == f + 1) continue;
                    seen[g] = f + 1;
                    if (!index.detail[g] && faces_may_connect(key, index.keys[g])) out.push_back(g);
                }
}

// Candidate lists of all faces in one block: face f's are pairs [start[f], start[f + 1]).
struct Candidates {
    std::vector<uint32_t> start;
    std::vector<uint32_t> face;
    std::vector<uint8_t> touches;  // per pair: 0 not yet tested, 1 touching, 2 apart
};

Candidates gatherCandidates(const FaceIndex& index, const VoxelGrid& grid, unsigned threads) {
    const size_t count = index.faces.size();
    // Runs of faces side by side, each run's lists joined in face order afterwards.
    const size_t runs = (count + kRun - 1) / kRun;
    std::vector<std::vector<uint32_t>> runFaces(runs), runEnds(runs);
    std::vector<std::vector<uint32_t>> seen(std::max(threads, 1u));
    parallel_items(threads, runs, [&](size_t run, unsigned worker) {
        if (seen[worker].empty()) seen[worker].assign(count, 0);
        for (size_t f = run * kRun; f < std::min(count, (run + 1) * kRun); ++f) {
            if (!index.detail[f]) mayConnect(static_cast<uint32_t>(f), index, grid, seen[worker], runFaces[run]);
            runEnds[run].push_back(static_cast<uint32_t>(runFaces[run].size()));
        }
    });
    std::vector<uint32_t> base(runs + 1, 0);
    for (size_t run = 0; run < runs; ++run) base[run + 1] = base[run] + static_cast<uint32_t>(runFaces[run].size());
    Candidates c;
    c.start.resize(count + 1);
    c.face.resize(base[runs]);
    c.touches.assign(c.face.size(), 0);
    parallel_items(threads, runs, [&](size_t run, unsigned) {
        std::copy(runFaces[run].begin(), runFaces[run].end(), c.face.begin() + base[run]);
        for (size_t k = 0; k < runEnds[run].size(); ++k) c.start[run * kRun + k + 1] = base[run] + runEnds[run][k];
    });
    return c;
}

bool touches(Candidates& c, const FaceIndex& index, uint32_t f, size_t pair) {
    if (c.touches[pair] == 0) c.touches[pair] = faces_touch(*index.faces[f], *index.faces[c.face[pair]]) ? 1 : 2;
    return c.touches[pair] == 1;
}

// The faces that take a group, in sets joined by some candidate pair either way round. A flood
// never leaves its set, and only floods within a set change what is visited in it, so each set can
// be flooded on its own. With one thread, one set of them all. Set s is faces [start[s],
// start[s + 1]), in document order; the sets come in order of their first face.
struct FaceSets {
    std::vector<uint32_t> start{0};
    std::vector<uint32_t> faces;
    size_t count() const { return start.size() - 1; }
    size_t size(size_t s) const { return start[s + 1] - start[s]; }
};

FaceSets candidateSets(const Candidates& c, const FaceIndex& index, unsigned threads) {
    const size_t count = index.faces.size();
    FaceSets sets;
    if (threads <= 1) {
        for (size_t f = 0; f < count; ++f)
            if (!index.detail[f]) sets.faces.push_back(static_cast<uint32_t>(f));
        sets.start.push_back(static_cast<uint32_t>(sets.faces.size()));
        return sets;
    }
    std::vector<uint32_t> parent(count);
    for (size_t i = 0; i < count; ++i) parent[i] = static_cast<uint32_t>(i);
    auto root = [&](uint32_t x) {
        while (parent[x] != x) x = parent[x] = parent[parent[x]];
        return x;
    };
    for (size_t f = 0; f < count; ++f)
        for (size_t pair = c.start[f]; pair < c.start[f + 1]; ++pair) {
            const uint32_t a = root(static_cast<uint32_t>(f)), b = root(c.face[pair]);
            if (a != b) parent[std::max(a, b)] = std::min(a, b);
        }
    // Each root's set numbered at its first face, counted, then filled in document order.
    std::vector<uint32_t> setOfRoot(count, kUnlisted), setOfFace(count, kUnlisted);
    std::vector<uint32_t> sizes;
    for (size_t f = 0; f < count; ++f) {
        if (index.detail[f]) continue;
        uint32_t& s = setOfRoot[root(static_cast<uint32_t>(f))];
        if (s == kUnlisted) {
            s = static_cast<uint32_t>(sizes.size());
            sizes.push_back(0);
        }
        setOfFace[f] = s;
        ++sizes[s];
    }
    sets.start.resize(sizes.size() + 1);
    for (size_t s = 0; s < sizes.size(); ++s) sets.start[s + 1] = sets.start[s] + sizes[s];
    sets.faces.resize(sets.start.back());
    std::vector<uint32_t> filled(sets.start.begin(), sets.start.end() - 1);
    for (size_t f = 0; f < count; ++f)
        if (setOfFace[f] != kUnlisted) sets.faces[filled[setOfFace[f]]++] = static_cast<uint32_t>(f);
    return sets;
}

// The groups of one set: a start at each face not yet in a group, in document order, then depth
// first with an explicit work list (a large floor would overflow a recursion), each frame a face
// and the next of its candidates.
using FloodStack = std::vector<std::pair<uint32_t, size_t>>;
void floodSet(const uint32_t* setBegin, const uint32_t* setEnd, const FaceIndex& index, Candidates& c,
              std::vector<uint8_t>& visited, FloodStack& stack, std::vector<std::pair<uint32_t, LightmapGroup>>& out) {
    for (const uint32_t* face = setBegin; face != setEnd; ++face) {
        const uint32_t first = *face;
        if (visited[first]) continue;
        LightmapGroup group;
        visited[first] = 1;
        group.faces.push_back(index.faces[first]);
        stack.assign(1, {first, c.start[first]});
        while (!stack.empty()) {
            auto& [f, pair] = stack.back();
            if (pair == c.start[f + 1]) {
                stack.pop_back();
                continue;
            }
            const size_t at = pair++;
            const uint32_t g = c.face[at];
            if (visited[g] || !touches(c, index, f, at)) continue;
            visited[g] = 1;
            group.faces.push_back(index.faces[g]);
            stack.emplace_back(g, c.start[g]);
        }
        out.emplace_back(first, std::move(group));
    }
}

}  // namespace

int lightmap_side(float extent) {
    const float cells = std::trunc(extent / lighting::kTexelSize);
    if (!(cells < static_cast<float>(lighting::kMaxLightmapSide))) return lighting::kMaxLightmapSide;
    const int side = 8 * (static_cast<int>(cells) / 8) + 8;
    return side < lighting::kMaxLightmapSide ? side : lighting::kMaxLightmapSide;
}

void gather_face_groups(LightingWorkspace& workspace, const VoxelGrid& grid, MapDocument& document, unsigned threads) {
    const FaceIndex index = indexFaces(grid, document, threads);
    const size_t count = index.faces.size();
    Candidates candidates = gatherCandidates(index, grid, threads);
    for (size_t f = 0; f < count; ++f)
        if (index.detail[f]) index.faces[f]->lightmapNumber = -1;
    const FaceSets sets = candidateSets(candidates, index, threads);
    // Each set touches only its own faces' marks and candidate pairs; each worker keeps the groups
    // it found.
    std::vector<uint8_t> visited(count, 0);
    const size_t workers = std::max(threads, 1u);
    std::vector<std::vector<std::pair<uint32_t, LightmapGroup>>> groups(workers);
    std::vector<FloodStack> stacks(workers);
    // The largest sets first, so that the last one handed out is a small one.
    std::vector<uint32_t> largestFirst(sets.count());
    std::iota(largestFirst.begin(), largestFirst.end(), 0u);
    std::stable_sort(largestFirst.begin(), largestFirst.end(),
                     [&](uint32_t a, uint32_t b) { return sets.size(a) > sets.size(b); });
    parallel_items(threads, sets.count(), [&](size_t i, unsigned worker) {
        const uint32_t s = largestFirst[i];
        floodSet(sets.faces.data() + sets.start[s], sets.faces.data() + sets.start[s + 1], index, candidates, visited,
                 stacks[worker], groups[worker]);
    });
    // Every group in order of its first face.
    std::vector<LightmapGroup*> byFirst(count, nullptr);
    size_t made = 0;
    for (auto& list : groups)
        for (auto& [first, group] : list) {
            byFirst[first] = &group;
            ++made;
        }
    workspace.groups.reserve(workspace.groups.size() + made);
    for (LightmapGroup* group : byFirst)
        if (group) workspace.groups.push_back(std::move(*group));
}

void size_face_group(LightmapGroup& group) {
    const Face& first = *group.faces.front();
    group.normal = first.normal;
    const Vector3 reference = first.points.empty() ? Vector3{} : first.points[0];
    lightmap_axes(group.normal, group.uAxis, group.vAxis);
    float kMin = INFINITY, kMax = -INFINITY, lMin = INFINITY, lMax = -INFINITY;
    for (const Face* face : group.faces) {
        for (const Vector3& p : face->points) {
            const float k = dot(p - reference, group.uAxis), l = dot(p - reference, group.vAxis);
            kMin = std::fmin(kMin, k); kMax = std::fmax(kMax, k);
            lMin = std::fmin(lMin, l); lMax = std::fmax(lMax, l);
        }
    }
    if (kMin > kMax) kMin = kMax = lMin = lMax = 0.0f;  // faces without points
    const float eu = kMax - kMin, ev = lMax - lMin;
    const int w = lightmap_side(eu), h = lightmap_side(ev);
    group.uStep = eu / static_cast<float>(w - kSizeSlack);
    group.vStep = ev / static_cast<float>(h - kSizeSlack);
    group.width = eu + 4.0f * group.uStep;
    group.height = ev + 4.0f * group.vStep;
    group.origin = reference + group.uAxis * (kMin - kBorderTexels * group.uStep) +
                   group.vAxis * (lMin - kBorderTexels * group.vStep);
    group.allocate(w, h, 0);
}

void assign_group_coordinates(LightmapGroup& group, int groupNumber) {
    for (Face* face : group.faces) {
        face->lightmapNumber = groupNumber;
        face->lightmapCoords.resize(face->points.size());
        for (size_t i = 0; i < face->points.size(); ++i) {
            const Vector3 offset = face->points[i] - group.origin;
            // A group without extent along an axis would divide by zero; its texels all sit at 0.
            face->lightmapCoords[i].s = group.width != 0.0f ? dot(offset, group.uAxis) / group.width : 0.0f;
            face->lightmapCoords[i].t = group.height != 0.0f ? dot(offset, group.vAxis) / group.height : 0.0f;
        }
    }
}

Vector3 texel_position(const LightmapGroup& group, int row, int column) {
    return group.origin + group.vAxis * (static_cast<float>(row) * group.vStep) +
           group.uAxis * (static_cast<float>(column) * group.uStep);
}

TexelSpan face_texel_span(const LightmapGroup& group, const Face& face) {
    TexelSpan span;
    span.lastColumn = group.texelsWide - 1;
    span.lastRow = group.texelsHigh - 1;
    const Vector3 lo = face.bounds.min, hi = face.bounds.max;
    const float grow = lighting::kInFaceBoundsGrow;
    // Range of dot(P - origin, axis) over the grown box, in texels, widened by a texel and by far
    // more than the rounding of texel positions.
    auto range = [&](const Vector3& axis, float step, int count, int& first, int& last) {
        if (!(step > 0.0f)) return;
        double a = 0.0, b = 0.0, magnitude = 1.0;
        for (int i = 0; i < 3; ++i) {
            const double l = double(lo[i]) - grow - group.origin[i], h = double(hi[i]) + grow - group.origin[i];
            a += axis[i] >= 0.0f ? axis[i] * l : axis[i] * h;
            b += axis[i] >= 0.0f ? axis[i] * h : axis[i] * l;
            magnitude += std::fabs(double(lo[i])) + std::fabs(double(hi[i])) + std::fabs(double(group.origin[i]));
        }
        const double slack = 1e-4 * magnitude / step + 1.0;
        const double f = std::floor(a / step - slack), l = std::ceil(b / step + slack);
        if (!std::isfinite(f) || !std::isfinite(l)) return;
        first = static_cast<int>(std::fmax(f, 0.0));
        last = static_cast<int>(std::fmin(l, double(count - 1)));
    };
    range(group.uAxis, group.uStep, group.texelsWide, span.firstColumn, span.lastColumn);
    range(group.vAxis, group.vStep, group.texelsHigh, span.firstRow, span.lastRow);
    return span;
}

void compute_mask_row(LightmapGroup& group, int row, const std::vector<TexelSpan>* spans) {
    uint8_t* mask = group.mask.data() + static_cast<size_t>(row) * group.texelsWide;
    std::fill(mask, mask + group.texelsWide, uint8_t{0});
    // A texel is on the group when any face holds it: faces are visited one by one, each over the
    // texels it may cover.
    for (size_t f = 0; f < group.faces.size(); ++f) {
        int first = 0, last = group.texelsWide - 1;
        if (spans) {
            const TexelSpan& s = (*spans)[f];
            if (row < s.firstRow || row > s.lastRow) continue;
            first = s.firstColumn;
            last = s.lastColumn;
        }
        for (int column = first; column <= last; ++column)
            if (mask[column] == 0 && point_in_face(*group.faces[f], texel_position(group, row, column))) mask[column] = 1;
    }
}

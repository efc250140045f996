#include "compiler/LightmapPack.h"

#include "compiler/LightingParallel.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>


namespace {

constexpr int kBorderPasses = 3;
constexpr float kBlackLevel = 5.0f;  // a channel above this is not black
constexpr int kSharedBlackSide = 8;
constexpr float kSharedBlackCoord = 0.5f;

// Neighbour offsets (row, column): left, right, above, below, then the diagonals.
constexpr int kNeighbours[8][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

bool isBlack(const Vector3& c) { return !(c.x > kBlackLevel || c.y > kBlackLevel || c.z > kBlackLevel); }

bool allBlack(const LightmapGroup& group) {
    return std::all_of(group.colours.begin(), group.colours.end(), isBlack);
}

void moveToPage(TexPair& coord, int w, int h, int x, int y) {
    const float page = static_cast<float>(lighting::kPageSize);
    coord.s = (static_cast<float>(w) * coord.s + static_cast<float>(x)) / page;
    coord.t = (static_cast<float>(h) * coord.t + static_cast<float>(y)) / page;
}

}  // namespace

void fill_lightmap_borders(LightmapGroup& group) {
    const int w = group.texelsWide, h = group.texelsHigh;
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            if (group.mask[static_cast<size_t>(r) * w + c] != 0) continue;
            Vector3 sum;
            int count = 0;
            for (const auto& n : kNeighbours) {
                const int rr = r + n[0], cc = c + n[1];
                if (rr < 0 || rr >= h || cc < 0 || cc >= w) continue;
                if (group.mask[static_cast<size_t>(rr) * w + cc] != 1) continue;
                sum += group.texel(rr, cc);
                ++count;
            }
            if (count == 0) continue;
            group.texel(r, c) = sum / static_cast<float>(count);
            group.mask[static_cast<size_t>(r) * w + c] = 2;
        }
    }
    for (uint8_t& m : group.mask)
        if (m == 2) m = 1;
}

void filter_lightmap(LightmapGroup& group) {
    const int w = group.texelsWide, h = group.texelsHigh;
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            Vector3 sum;
            int count = 0;
            for (int rr = std::max(r - 1, 0); rr <= std::min(r + 1, h - 1); ++rr)
                for (int cc = std::max(c - 1, 0); cc <= std::min(c + 1, w - 1); ++cc) {
                    sum += group.texel(rr, cc);
                    ++count;
                }
            group.texel(r, c) = sum / static_cast<float>(count);
        }
    }
}

namespace {
// The merge of the lightmaps found black (one flag per group) into the first of them, in group order.
void mergeBlacks(LightingWorkspace& workspace, const std::vector<uint8_t>& black, unsigned threads) {
    std::vector<size_t> merged;  // every black group after the first
    size_t first = SIZE_MAX;
    for (size_t g = 0; g < workspace.groups.size(); ++g) {
        if (!black[g]) continue;
        if (first == SIZE_MAX)
            first = g;
        else
            merged.push_back(g);
    }
    if (first == SIZE_MAX) return;
    // Pointing the merged faces at the shared lightmap touches every one of them: done side by
    // side, as each face and patch belongs to one group.
    parallel_runs(threads, merged.size(), 16, [&](size_t i) {
        LightmapGroup& group = workspace.groups[merged[i]];
        for (Face* face : group.faces)
            for (TexPair& lm : face->lightmapCoords) lm = {kSharedBlackCoord, kSharedBlackCoord};
        for (Patch* patch : group.patches)
            for (PatchPoint& p : patch->points) {
                p.lightmapS = kSharedBlackCoord;
                p.lightmapT = kSharedBlackCoord;
            }
    });
    LightmapGroup& shared = workspace.groups[first];
    shared.allocate(kSharedBlackSide, kSharedBlackSide, 0);
    for (size_t g : merged) {
        LightmapGroup& group = workspace.groups[g];
        shared.faces.insert(shared.faces.end(), group.faces.begin(), group.faces.end());
        shared.patches.insert(shared.patches.end(), group.patches.begin(), group.patches.end());
        group.faces.clear();
        group.patches.clear();
        group.allocate(0, 0, 0);
    }
}
}  // namespace

void direct_blacks(LightingWorkspace& workspace, unsigned threads) {
    // The scan of every texel is the cost; the merge itself stays in group order.
    std::vector<uint8_t> black(workspace.groups.size());
    parallel_items(threads, black.size(), [&](size_t g, unsigned) { black[g] = allBlack(workspace.groups[g]); });
    mergeBlacks(workspace, black, threads);
}

void place_lightmaps(LightingWorkspace& workspace, CompileLog& log, unsigned threads) {
    constexpr int kPage = lighting::kPageSize;
    // Lowest height first, ties in group order: the same order as searching heights 0, 8, 16, ...
    std::vector<size_t> order(workspace.groups.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return workspace.groups[a].texelsHigh < workspace.groups[b].texelsHigh;
    });

    // The shelves are laid out in order first; each page is then made and filled on its own, and
    // each group owns its rectangle and its faces, so the pages are done side by side.
    struct Spot {
        size_t group;
        int x, y;
    };
    std::vector<std::vector<Spot>> onPage(1);
    int x = 1, y = 1, nextShelf = 0;
    for (size_t index : order) {
        const LightmapGroup& group = workspace.groups[index];
        const int w = group.texelsWide, h = group.texelsHigh;
        if (x + w > kPage) {
            x = 1;
            y = nextShelf;
        }
        if (y + h > kPage) {
            onPage.emplace_back();
            x = 1;
            y = 1;
            nextShelf = 0;
        }
        if (y + h > nextShelf) nextShelf = y + h + 1;
        onPage.back().push_back({index, x, y});
        if (w > 0) x += w + 1;
    }

    const int firstPage = static_cast<int>(workspace.pages.size());
    std::vector<std::unique_ptr<LightmapPage>> made(onPage.size());
    // The first item logs three lines per lightmap, many thousands on a large map, while the
    // other threads fill the pages.
    parallel_items(threads, onPage.size() + 1, [&](size_t item, unsigned) {
        if (item == 0) {
            for (size_t i = 0; i < order.size(); ++i) {
                log_progress(log, "Updating polys");
                log_progress(log, "Updating patches");
                log_progress(log, "done");
            }
            return;
        }
        const size_t p = item - 1;
        // Filling a page red touches fresh memory, the larger part of the work.
        made[p] = std::make_unique<LightmapPage>();
        LightmapPage& page = *made[p];
        const int pageIndex = firstPage + static_cast<int>(p);
        for (const auto& [index, px, py] : onPage[p]) {
            LightmapGroup& group = workspace.groups[index];
            const int w = group.texelsWide, h = group.texelsHigh;
            // Sizes are limited to what fits beside the margin; the clamp only guards hand-made groups.
            const int rows = std::min(h, kPage - py), columns = std::min(w, kPage - px);
            for (int r = 0; r < rows; ++r) std::copy_n(&group.texel(r, 0), columns, &page.at(py + r, px));
            for (Face* face : group.faces) {
                face->lightmapNumber = pageIndex;
                for (TexPair& lm : face->lightmapCoords) moveToPage(lm, w, h, px, py);
            }
            for (Patch* patch : group.patches) {
                patch->lightmapNumber = pageIndex;
                for (PatchPoint& pt : patch->points) {
                    TexPair lm{pt.lightmapS, pt.lightmapT};
                    moveToPage(lm, w, h, px, py);
                    pt.lightmapS = lm.s;
                    pt.lightmapT = lm.t;
                }
            }
            group.placed = true;
        }
    });
    workspace.pages.reserve(workspace.pages.size() + made.size());
    for (auto& page : made) workspace.pages.push_back(std::move(*page));
}

void pack_lightmaps(LightingWorkspace& workspace, CompileLog& log, unsigned threads) {
    // Each lightmap is grown, filtered and found black or not on its own in one go, the largest
    // first so that no thread is left with a large one at the end.
    std::vector<size_t> largestFirst(workspace.groups.size());
    std::iota(largestFirst.begin(), largestFirst.end(), size_t{0});
    std::stable_sort(largestFirst.begin(), largestFirst.end(), [&](size_t a, size_t b) {
        return workspace.groups[a].texelCount() > workspace.groups[b].texelCount();
    });
    std::vector<uint8_t> black(workspace.groups.size());
    parallel_items(threads, largestFirst.size(), [&](size_t i, unsigned) {
        const size_t g = largestFirst[i];
        for (int pass = 0; pass < kBorderPasses; ++pass) fill_lightmap_borders(workspace.groups[g]);
        filter_lightmap(workspace.groups[g]);
        black[g] = allBlack(workspace.groups[g]);
    });
    log_progress(log, "Fill borders done");
    log_progress(log, "Filter done");
    log_progress(log, "Directing blacks");
    mergeBlacks(workspace, black, threads);
    log_progress(log, "Begin packing");
    place_lightmaps(workspace, log, threads);
    log_progress(log, "Pack done");
}

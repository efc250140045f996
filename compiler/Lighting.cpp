#include "compiler/Lighting.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <future>
#include <numeric>
#include <system_error>
#include <unordered_map>

#include "compiler/LightGather.h"
#include "compiler/LightReach.h"
#include "compiler/LightingParallel.h"
#include "compiler/LightingShading.h"
#include "compiler/LightmapGroups.h"
#include "compiler/LightmapPack.h"
#include "compiler/MapBounds.h"
#include "compiler/ShadowMemory.h"
#include "core/Console.h"

namespace {

constexpr float kSameVertex = 0.01f;      // Manhattan distance of points that share a normal
constexpr float kVertexBucket = 1.0f;     // hash cell for that search, far above the tolerance
constexpr float kDetailColourScale = 1.0f / 256.0f;
constexpr float kGridMargin = 2.0f * lighting::kGridCellSize;
constexpr size_t kMaxGridCells = size_t{1} << 25;  // about 230 MB of grid
constexpr size_t kLargeGridCells = 4000000;
constexpr int kRowsPerItem = 4;        // texel rows handed out together
constexpr size_t kColumnsPerItem = 4;  // light grid columns handed out together
constexpr size_t kPointsPerItem = 16;  // detail vertices handed out together
constexpr size_t kPointsPerRun = 64;   // detail vertices matched together
const Vector3 kNoNormal{1.0f, 0.0f, 0.0f};

struct RowItem {
    uint32_t group;
    uint32_t row;
};

// One item per `rows` texel rows of group g (its first row).
void addRowItems(std::vector<RowItem>& items, const LightingWorkspace& workspace, uint32_t g, int rows) {
    for (int r = 0; r < workspace.groups[g].texelsHigh; r += rows) items.push_back({g, static_cast<uint32_t>(r)});
}

// One item per texel row of the given groups, so a big lightmap spreads over all threads.
std::vector<RowItem> rowItems(const LightingWorkspace& workspace, size_t firstGroup) {
    std::vector<RowItem> items;
    for (size_t g = firstGroup; g < workspace.groups.size(); ++g) addRowItems(items, workspace, static_cast<uint32_t>(g), 1);
    return items;
}

// A row's lit texels and the places of the group's lights that can reach one of them (a light
// beyond its reach of the row's box could not light any of its texels).
struct alignas(64) RowLights {
    std::vector<Vector3> positions;
    std::vector<uint32_t> near;

    const std::vector<uint32_t>& lightsNear(const std::vector<const Light*>& lights, const std::vector<Vector3>& at) {
        Bounds box;
        box.reset(Bounds::kMapEmpty);
        bool finite = true;
        for (const Vector3& p : at) {
            finite = finite && isFinite(p);
            box.add(p);
        }
        near.clear();
        for (size_t k = 0; k < lights.size(); ++k)
            if (!finite || light_may_reach(*lights[k], box)) near.push_back(static_cast<uint32_t>(k));
        return near;
    }
};

unsigned long long sum(const std::vector<WorkerCounter>& counters) {
    unsigned long long total = 0;
    for (const WorkerCounter& c : counters) total += c.value;
    return total;
}

// A step's shadow tests, and how many of them its workers' remembered blockers answered.
void addShadowCounts(LightingWorkspace& workspace, const std::vector<WorkerCounter>& tests,
                     const std::vector<ShadowMemory>& memories) {
    workspace.shadowTests += sum(tests);
    for (const ShadowMemory& m : memories) workspace.rememberedAnswers += m.answeredByMemory();
}

// Detail vertices in document order with the plane normal of their face.
struct DetailPoint {
    Face* face;
    size_t index;
    Vector3 position;
    Vector3 normal;
};

struct BucketKey {
    long long x, y, z;
    bool operator==(const BucketKey& o) const { return x == o.x && y == o.y && z == o.z; }
};
struct BucketHash {
    size_t operator()(const BucketKey& k) const {
        return static_cast<size_t>(static_cast<uint64_t>(k.x) * 73856093u ^ static_cast<uint64_t>(k.y) * 19349663u ^
                                   static_cast<uint64_t>(k.z) * 83492791u);
    }
};

long long bucketOf(float v) {
    const float b = std::floor(v / kVertexBucket);
    constexpr float kLimit = 1e15f;
    return static_cast<long long>(std::isfinite(b) ? std::fmax(-kLimit, std::fmin(kLimit, b)) : 0.0f);
}

// Average normal of every detail vertex equal to each one, summed in document order.
std::vector<Vector3> smoothedNormals(const std::vector<DetailPoint>& points, unsigned threads) {
    std::unordered_map<BucketKey, std::vector<uint32_t>, BucketHash> buckets;
    for (size_t i = 0; i < points.size(); ++i) {
        const Vector3& p = points[i].position;
        buckets[{bucketOf(p.x), bucketOf(p.y), bucketOf(p.z)}].push_back(static_cast<uint32_t>(i));
    }
    std::vector<Vector3> normals(points.size());
    // A vertex is a small item: handed out in runs, each worker keeping its list of matches.
    std::vector<std::vector<uint32_t>> found(std::max(threads, 1u));
    const size_t runs = (points.size() + kPointsPerRun - 1) / kPointsPerRun;
    parallel_items(threads, runs, [&](size_t run, unsigned worker) {
        for (size_t i = run * kPointsPerRun; i < std::min(points.size(), (run + 1) * kPointsPerRun); ++i) {
            const Vector3& p = points[i].position;
            const long long bx = bucketOf(p.x), by = bucketOf(p.y), bz = bucketOf(p.z);
            std::vector<uint32_t>& matches = found[worker];
            matches.clear();
            for (long long dx = -1; dx <= 1; ++dx)
                for (long long dy = -1; dy <= 1; ++dy)
                    for (long long dz = -1; dz <= 1; ++dz) {
                        auto it = buckets.find({bx + dx, by + dy, bz + dz});
                        if (it == buckets.end()) continue;
                        for (uint32_t j : it->second)
                            if (manhattan(points[j].position, p) < kSameVertex) matches.push_back(j);
                    }
            std::sort(matches.begin(), matches.end());
            Vector3 total;
            for (uint32_t j : matches) total += points[j].normal;
            normals[i] = matches.empty() ? kNoNormal : normalized(total);
        }
    });
    return normals;
}

void setPatchCoordinates(Patch& patch, int w, int h) {
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    const float lastColumn = static_cast<float>(std::max(patch.columns - 1, 1));
    const float lastRow = static_cast<float>(std::max(patch.rows - 1, 1));
    for (int j = 0; j < patch.rows; ++j) {
        for (int i = 0; i < patch.columns; ++i) {
            if (static_cast<size_t>(j) * patch.columns + i >= patch.points.size()) return;
            PatchPoint& p = patch.at(j, i);
            p.lightmapS = (static_cast<float>(i) / lastColumn) * (fw - 2.0f) / fw + 1.0f / fw;
            p.lightmapT = (static_cast<float>(j) / lastRow) * (fh - 2.0f) / fh + 1.0f / fh;
        }
    }
}

}  // namespace

void prepare_face_groups(LightingWorkspace& workspace, const VoxelGrid& voxels, MapDocument& document,
                         unsigned threads, const std::function<void()>& numbered) {
    // Groups are sized and given coordinates as the flood completes them; their numbers are known
    // once all are found.
    gather_face_groups(workspace, voxels, document, threads, true);
    // Each face belongs to one group, so groups can be numbered side by side.
    std::vector<std::vector<TexelSpan>> spans(workspace.groups.size());
    parallel_items(threads, workspace.groups.size(), [&](size_t g, unsigned) {
        LightmapGroup& group = workspace.groups[g];
        for (Face* face : group.faces) {
            face->lightmapNumber = static_cast<int>(g);
            spans[g].push_back(face_texel_span(group, *face));
        }
    });
    if (numbered) numbered();
    const std::vector<RowItem> items = rowItems(workspace, 0);
    // Rows are tiny items: handed out 32 at a time.
    parallel_runs(threads, items.size(), 32, [&](size_t i) {
        compute_mask_row(workspace.groups[items[i].group], static_cast<int>(items[i].row), &spans[items[i].group]);
    });
}

namespace {

// Runs of `rows` texel rows, the groups that cost most first (texels times lights), so that the
// last items handed out are small ones and no thread is left with a large group at the end.
std::vector<RowItem> rowItemsByCost(const LightingWorkspace& workspace,
                                    const std::vector<std::vector<const Light*>>& selected, int rows) {
    std::vector<uint32_t> order(workspace.groups.size());
    std::iota(order.begin(), order.end(), 0u);
    auto cost = [&](uint32_t g) { return workspace.groups[g].texelCount() * selected[g].size(); };
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return cost(a) > cost(b); });
    std::vector<RowItem> items;
    for (uint32_t g : order) addRowItems(items, workspace, g, rows);
    return items;
}

void lightFaceGroups(LightingWorkspace& workspace, const BlockerProof& proof, unsigned threads) {
    // Every group against every light: on all threads, as a large map has many of both.
    std::vector<std::vector<const Light*>> selected(workspace.groups.size());
    parallel_items(threads, workspace.groups.size(), [&](size_t g, unsigned) {
        selected[g] = select_group_lights(workspace.groups[g], workspace.lights);
    });
    // Runs of a few rows of one group, so that a worker's remembered blockers meet the next row;
    // a worker forgets them when it moves to another group.
    const std::vector<RowItem> items = rowItemsByCost(workspace, selected, kRowsPerItem);
    std::vector<WorkerCounter> tests(std::max(threads, 1u));
    std::vector<ShadowMemory> memories(std::max(threads, 1u), ShadowMemory(proof));
    std::vector<size_t> memoryGroup(memories.size(), SIZE_MAX);
    std::vector<RowLights> rows(memories.size());
    parallel_items(threads, items.size(), [&](size_t i, unsigned worker) {
        const size_t g = items[i].group;
        LightmapGroup& group = workspace.groups[g];
        ShadowMemory& memory = memories[worker];
        if (memoryGroup[worker] != g) {
            memory.forget();
            memoryGroup[worker] = g;
        }
        const std::vector<const Light*>& lights = selected[g];
        const int lastRow = std::min(group.texelsHigh, static_cast<int>(items[i].row) + kRowsPerItem);
        for (int row = static_cast<int>(items[i].row); row < lastRow; ++row) {
            const uint8_t* mask = group.mask.data() + static_cast<size_t>(row) * group.texelsWide;
            std::vector<Vector3>& positions = rows[worker].positions;
            positions.clear();
            for (int column = 0; column < group.texelsWide; ++column)
                if (mask[column] == 1) positions.push_back(texel_position(group, row, column));
            const std::vector<uint32_t>& near = rows[worker].lightsNear(lights, positions);
            size_t next = 0;
            for (int column = 0; column < group.texelsWide; ++column) {
                if (mask[column] != 1) continue;
                group.texel(row, column) += texel_colour(group, static_cast<int>(g), lights, near, positions[next++],
                                                         memory, tests[worker].value);
            }
        }
    });
    addShadowCounts(workspace, tests, memories);
}

}  // namespace

void light_face_groups(LightingWorkspace& workspace, const ShadowGrid& shadows, unsigned threads) {
    lightFaceGroups(workspace, BlockerProof(shadows), threads);
}

namespace {

void lightDetailFaces(LightingWorkspace& workspace, const BlockerProof& proof, MapDocument& document,
                      unsigned threads) {
    std::vector<DetailPoint> points;
    for (Entity& entity : document.entities)
        for (Brush& brush : entity.brushes)
            for (Face& face : brush.faces)
                if (face.texture.isDetail())
                    for (size_t i = 0; i < face.points.size(); ++i)
                        points.push_back({&face, i, face.points[i], face.normal});
    const std::vector<Vector3> normals = smoothedNormals(points, threads);
    std::vector<WorkerCounter> tests(std::max(threads, 1u));
    std::vector<Vector3> colours(points.size());
    // Runs of points in document order, so that a worker's remembered blockers meet the next
    // vertex of the same face.
    std::vector<ShadowMemory> memories(tests.size(), ShadowMemory(proof));
    const size_t runs = (points.size() + kPointsPerItem - 1) / kPointsPerItem;
    parallel_items(threads, runs, [&](size_t run, unsigned worker) {
        for (size_t i = run * kPointsPerItem; i < std::min(points.size(), (run + 1) * kPointsPerItem); ++i)
            colours[i] =
                surface_colour(workspace.lights, points[i].position, normals[i], memories[worker], tests[worker].value);
    });
    for (size_t i = 0; i < points.size(); ++i) {
        Face& face = *points[i].face;
        face.detailColours.resize(face.points.size());
        face.detailColours[points[i].index] = colours[i] * kDetailColourScale;
    }
    addShadowCounts(workspace, tests, memories);
}

void lightPatches(LightingWorkspace& workspace, const BlockerProof& proof, MapDocument& document, unsigned threads) {
    const size_t firstPatchGroup = workspace.groups.size();
    for (Entity& entity : document.entities) {
        for (Patch& patch : entity.patches) {
            float lu = 0.0f, lv = 0.0f;
            patch.edgeLengths(lu, lv);
            const int w = lightmap_side(lu), h = lightmap_side(lv);
            LightmapGroup group;
            group.allocate(w, h, 1);
            group.patches.push_back(&patch);
            setPatchCoordinates(patch, w, h);
            workspace.groups.push_back(std::move(group));
        }
    }
    std::vector<WorkerCounter> tests(std::max(threads, 1u));
    std::vector<ShadowMemory> memories(tests.size(), ShadowMemory(proof));
    const std::vector<RowItem> items = rowItems(workspace, firstPatchGroup);
    parallel_items(threads, items.size(), [&](size_t i, unsigned worker) {
        LightmapGroup& group = workspace.groups[items[i].group];
        const Patch& patch = *group.patches.front();
        const int w = group.texelsWide, h = group.texelsHigh, r = static_cast<int>(items[i].row);
        if (r < 1 || r > h - 2) return;
        for (int k = 1; k <= w - 2; ++k) {
            Vector3 position, normal;
            if (!patch.evaluateAt(static_cast<float>(k - 1), static_cast<float>(r - 1), static_cast<float>(w - 2),
                                  static_cast<float>(h - 2), position, normal))
                continue;
            group.texel(r, k) += surface_colour(workspace.lights, position, normal, memories[worker], tests[worker].value);
        }
    });
    for (size_t g = firstPatchGroup; g < workspace.groups.size(); ++g) {
        LightmapGroup& group = workspace.groups[g];
        const int w = group.texelsWide, h = group.texelsHigh;
        for (int r = 0; r < h; ++r)
            for (int k = 0; k < w; ++k)
                if (r == 0 || k == 0 || r == h - 1 || k == w - 1) group.mask[static_cast<size_t>(r) * w + k] = 0;
    }
    addShadowCounts(workspace, tests, memories);
}

}  // namespace

void light_detail_faces(LightingWorkspace& workspace, const ShadowGrid& shadows, MapDocument& document, unsigned threads) {
    lightDetailFaces(workspace, BlockerProof(shadows), document, threads);
}

void light_patches(LightingWorkspace& workspace, const ShadowGrid& shadows, MapDocument& document, unsigned threads) {
    lightPatches(workspace, BlockerProof(shadows), document, threads);
}

namespace {

bool lightGrid(LightingWorkspace& workspace, const BlockerProof& proof, const MapDocument& document, CompileLog& log,
               unsigned threads) {
    LightGrid& grid = workspace.grid;
    grid = LightGrid();
    const Bounds map = map_bounds(document);
    const Vector3 margin{kGridMargin, kGridMargin, kGridMargin};
    grid.base = map.min - margin;
    const Vector3 top = map.max + margin;
    int counts[3];
    double cells = 1.0;
    for (int axis = 0; axis < 3; ++axis) {
        // An empty map has an inverted box: no cells rather than negative counts.
        const float n = std::trunc((top[axis] - grid.base[axis]) / grid.cellSize) + 1.0f;
        counts[axis] = n > 0.0f && n <= static_cast<float>(kMaxGridCells) ? static_cast<int>(n) : 0;
        cells *= std::isfinite(n) ? std::fmax(n, 0.0f) : static_cast<double>(kMaxGridCells) + 1.0;
    }
    if (cells > static_cast<double>(kMaxGridCells)) {
        log_error(log, "GRID RAD cok buyuk, isik izgarasi bos birakildi");
        log_progress(log, "GRID RAD Size: %d %d %d", 0, 0, 0);
        return false;
    }
    grid.nx = counts[0];
    grid.ny = counts[1];
    grid.nz = counts[2];
    // A grid this large makes the LEV file large (about 16 bytes a cell): say why.
    if (grid.cellCount() > kLargeGridCells)
        log_error(log, "GRID RAD: %d hucre; isik izgarasi LEV dosyasini buyutuyor", static_cast<int>(grid.cellCount()));
    grid.rgb.assign(grid.cellCount() * 3, 0);
    grid.strongest.assign(grid.cellCount(), 0);
    std::vector<WorkerCounter> tests(std::max(threads, 1u));
    // Per worker, by light: the cells of a column meet the same walls.
    std::vector<ShadowMemory> memories(std::max(threads, 1u), ShadowMemory(proof));
    const LightReachTiles tiles(workspace.lights, grid);
    const size_t columns = static_cast<size_t>(grid.nx) * static_cast<size_t>(grid.ny);
    const size_t nz = static_cast<size_t>(grid.nz);
    // Per worker, kept from run to run: each column's lights and cell centres, and each cell's list
    // of the lights that reach it unshadowed (room for the lights whose span holds the cell).
    struct alignas(64) RunScratch {
        std::array<std::vector<ColumnLight>, kColumnsPerItem> near;
        std::array<std::vector<Vector3>, kColumnsPerItem> centres;
        std::array<std::vector<GridLight>, kColumnsPerItem> lit;
        std::array<std::vector<uint32_t>, kColumnsPerItem> litStarts, litCounts;
    };
    std::vector<RunScratch> scratch(memories.size());
    // Runs of neighbouring columns, so that a worker's remembered blockers meet the next column.
    parallel_items(threads, (columns + kColumnsPerItem - 1) / kColumnsPerItem, [&](size_t run, unsigned worker) {
        RunScratch& s = scratch[worker];
        const size_t first = run * kColumnsPerItem, count = std::min(columns, first + kColumnsPerItem) - first;
        for (size_t c = 0; c < count; ++c) {
            const int x = static_cast<int>((first + c) / static_cast<size_t>(grid.ny));
            const int y = static_cast<int>((first + c) % static_cast<size_t>(grid.ny));
            tiles.columnLights(workspace.lights, grid, x, y, s.near[c]);
            s.centres[c].resize(nz);
            for (size_t z = 0; z < nz; ++z)
                s.centres[c][z] = grid.base + Vector3{(static_cast<float>(x) + 0.5f) * grid.cellSize,
                                                      (static_cast<float>(y) + 0.5f) * grid.cellSize,
                                                      (static_cast<float>(z) + 0.5f) * grid.cellSize};
            // Room by cell: each span counted where it starts and taken off past its end, so that the
            // running sum is the number of spans holding the cell (unsigned wrap cancels out).
            std::vector<uint32_t>& starts = s.litStarts[c];
            starts.assign(nz + 1, 0);
            for (const ColumnLight& l : s.near[c])
                if (l.firstZ <= l.lastZ) {
                    ++starts[static_cast<size_t>(l.firstZ)];
                    --starts[static_cast<size_t>(l.lastZ) + 1];
                }
            uint32_t holding = 0, total = 0;
            for (size_t z = 0; z < nz; ++z) {
                holding += starts[z];
                starts[z] = total;
                total += holding;
            }
            starts[nz] = total;
            s.lit[c].resize(total);
            s.litCounts[c].assign(nz, 0);
        }
        // The shadow tests light by light, so that its remembered blockers stay at hand; each light
        // meets its cells in the order of before (up one column and down the next), and each cell
        // gets its lights in list order.
        std::array<size_t, kColumnsPerItem> next{};
        for (;;) {
            uint32_t light = UINT32_MAX;
            for (size_t c = 0; c < count; ++c)
                if (next[c] < s.near[c].size()) light = std::min(light, s.near[c][next[c]].index);
            if (light == UINT32_MAX) break;
            for (size_t c = 0; c < count; ++c) {
                if (next[c] >= s.near[c].size() || s.near[c][next[c]].index != light) continue;
                const ColumnLight& span = s.near[c][next[c]++];
                const size_t low = static_cast<size_t>(span.firstZ);
                const size_t cells = static_cast<size_t>(std::max(span.lastZ + 1 - span.firstZ, 0));
                grid_light_samples(workspace.lights[light], light, std::span(s.centres[c]).subspan(low, cells),
                                   (first + c) % 2 == 1, memories[worker], s.lit[c].data(), s.litStarts[c].data() + low,
                                   s.litCounts[c].data() + low, tests[worker].value);
            }
        }
        // Then each cell's colour.
        for (size_t c = 0; c < count; ++c) {
            for (size_t z = 0; z < nz; ++z) {
                int strongest = 0;
                const Vector3 colour = grid_colour(
                    workspace.lights, std::span(s.lit[c]).subspan(s.litStarts[c][z], s.litCounts[c][z]), strongest);
                const size_t cell = (first + c) * nz + z;
                grid.rgb[cell * 3] = static_cast<uint8_t>(channel_value(colour.x));
                grid.rgb[cell * 3 + 1] = static_cast<uint8_t>(channel_value(colour.y));
                grid.rgb[cell * 3 + 2] = static_cast<uint8_t>(channel_value(colour.z));
                grid.strongest[cell] = strongest;
            }
        }
    });
    addShadowCounts(workspace, tests, memories);
    log_progress(log, "GRID RAD Size: %d %d %d", grid.nx, grid.ny, grid.nz);
    return true;
}

}  // namespace

bool light_grid(LightingWorkspace& workspace, const ShadowGrid& shadows, const MapDocument& document, CompileLog& log,
                unsigned threads) {
    return lightGrid(workspace, BlockerProof(shadows), document, log, threads);
}

bool run_lighting(LightingWorkspace& workspace, const VoxelGrid& voxels, const RayGrid& rays, MapDocument& document,
                  CompileLog& log, unsigned threads) {
    log_progress(log, "Begin Pre Proc...");
    workspace.shadowTests = 0;
    workspace.rememberedAnswers = 0;
    workspace.lights = gather_lights(document, log);
    // Without a light every lightmap stays black; say so where the user looks for problems.
    if (workspace.lights.empty()) log_error(log, "Haritada hic isik yok: seviye karanlik olacak");
    // The shadow grid takes in the faces' group numbers; packing it is one thread's work, so it is
    // done beside the masks once the numbers are set.
    ShadowGrid shadows(rays);
    std::future<void> packing;
    prepare_face_groups(workspace, voxels, document, threads, [&] {
        if (threads <= 1) return;
        try {
            packing = std::async(std::launch::async, [&] { shadows.pack(); });
        } catch (const std::system_error&) {
            // No thread to spare: packed below.
        }
    });
    // One proof for every step that remembers blockers. It copies the faces and the grid's cell
    // lists, not the packed records, so it is made while they are packed.
    const BlockerProof proof(shadows, threads);
    if (packing.valid())
        packing.get();
    else
        shadows.pack();
    log_progress(log, "Begin Find LMap RAD...");
    lightFaceGroups(workspace, proof, threads);
    consolePrint("\tdone lmaps\n");
    log_progress(log, "Begin Find Detail RAD...");
    lightDetailFaces(workspace, proof, document, threads);
    log_progress(log, "Begin Find Patch RAD...");
    lightPatches(workspace, proof, document, threads);
    log_progress(log, "Begin Find Grid RAD...");
    const bool gridOk = lightGrid(workspace, proof, document, log, threads);
    log_progress(log, "Begin Find Mdl RAD...");
    log_progress(log, "Done finding RAD...");
    pack_lightmaps(workspace, log, threads);
    return gridOk;
}

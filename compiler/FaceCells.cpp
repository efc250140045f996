#include "compiler/FaceCells.h"

#include <algorithm>
#include <cmath>

#include "compiler/LightingParallel.h"
#include "compiler/PolygonBox.h"

namespace {
// Below this the plane runs nearly along every axis of the walk: test the whole column.
constexpr float kSteepEnough = 1e-3f;
// Room for rounding around the plane's span in a column, on top of the test's tolerance.
constexpr float kSpanSlack = 1.0f;
}  // namespace

size_t for_each_face_cell(const GridShape& shape, const Face& face, float grow, int extraHigh,
                          const std::function<void(int x, int y, int z)>& visit) {
    int lo[3], hi[3];
    if (face.points.empty() || !shape.cellRange(face.bounds, grow, extraHigh, lo, hi)) return 0;
    const PolygonBoxTest touches(face);
    const Vector3& n = face.normal;
    // The walk axis w is the plane's steepest; u and v span the columns.
    int w = 2;
    if (std::fabs(n.x) > std::fabs(n[w])) w = 0;
    if (std::fabs(n.y) > std::fabs(n[w])) w = 1;
    const int u = (w + 1) % 3, v = (w + 2) % 3;
    const bool walk = std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z) && std::fabs(n[w]) >= kSteepEnough;
    const float size = shape.cellSize;
    const float planeOffset = dot(n, face.points[0]);

    size_t tests = 0;
    int cell[3];
    for (cell[u] = lo[u]; cell[u] <= hi[u]; ++cell[u]) {
        for (cell[v] = lo[v]; cell[v] <= hi[v]; ++cell[v]) {
            int first = lo[w], last = hi[w];
            if (walk) {
                // Over the column, n.p - offset spans [low + n_w p_w, high + n_w p_w]; the test keeps
                // only cells where that range comes within the tolerance of zero.
                float low = 0.0f, high = 0.0f;
                for (int a : {u, v}) {
                    const float c0 = shape.origin[a] + static_cast<float>(cell[a]) * size;
                    const float e0 = n[a] * c0, e1 = n[a] * (c0 + size);
                    low += std::min(e0, e1);
                    high += std::max(e0, e1);
                }
                const float slack = kPolygonBoxTolerance + kSpanSlack;
                float a = (planeOffset - high - slack) / n[w];
                float b = (planeOffset - low + slack) / n[w];
                if (a > b) std::swap(a, b);
                // One more cell on each side covers any rounding in the cell boxes.
                const double from = std::floor((static_cast<double>(a) - shape.origin[w]) / size) - 1.0;
                const double to = std::floor((static_cast<double>(b) - shape.origin[w]) / size) + 1.0;
                const double clampedFrom = std::max(from, static_cast<double>(lo[w]));
                const double clampedTo = std::min(to, static_cast<double>(hi[w]));
                if (!(clampedFrom <= clampedTo)) continue;
                first = static_cast<int>(clampedFrom);
                last = static_cast<int>(clampedTo);
            }
            for (cell[w] = first; cell[w] <= last; ++cell[w]) {
                ++tests;
                if (touches.intersects(shape.cellBox(cell[0], cell[1], cell[2]))) visit(cell[0], cell[1], cell[2]);
            }
        }
    }
    return tests;
}

FacesEntered enter_faces(const GridShape& shape, const std::vector<Face*>& faces, float grow, int extraHigh,
                         CellFaceLists& cells, unsigned threads) {
    // Runs of faces side by side, each with its own (cell, face) pairs, entered in face order. The
    // pairs name faces by position until the faces that reach the grid are registered, in order.
    constexpr size_t kFacesPerRun = 64;
    struct Run {
        std::vector<CellFaceLists::Entry> pairs;
        size_t tests = 0;
    };
    std::vector<Run> runs((faces.size() + kFacesPerRun - 1) / kFacesPerRun);
    std::vector<uint8_t> reaches(faces.size(), 0);
    FacesEntered result;
    result.entered.assign(faces.size(), 0);
    // Each worker gathers a run's pairs in a buffer of its own that keeps its size from run to run;
    // the run then keeps an exact copy. Growing a fresh list per run cost more than the copy.
    struct alignas(64) Gathered {
        std::vector<CellFaceLists::Entry> pairs;
    };
    std::vector<Gathered> gathered(std::max(threads, 1u));
    parallel_items(threads, runs.size(), [&](size_t r, unsigned worker) {
        Run& run = runs[r];
        std::vector<CellFaceLists::Entry>& pairs = gathered[worker].pairs;
        pairs.clear();
        const size_t end = std::min(faces.size(), (r + 1) * kFacesPerRun);
        for (size_t i = r * kFacesPerRun; i < end; ++i) {
            int lo[3], hi[3];
            if (!shape.cellRange(faces[i]->bounds, grow, extraHigh, lo, hi)) continue;
            reaches[i] = 1;
            run.tests += for_each_face_cell(shape, *faces[i], grow, extraHigh, [&](int x, int y, int z) {
                pairs.push_back({static_cast<uint32_t>(shape.storageIndex(x, y, z)), static_cast<uint32_t>(i)});
                result.entered[i] = 1;
            });
        }
        run.pairs.assign(pairs.begin(), pairs.end());
    });
    gathered.clear();
    std::vector<uint32_t> ids(faces.size(), 0);
    for (size_t i = 0; i < faces.size(); ++i)
        if (reaches[i]) ids[i] = cells.addFace(faces[i]);
    // Each run's pairs go to their place among all entries, side by side.
    std::vector<size_t> offset(runs.size() + 1, 0);
    for (size_t r = 0; r < runs.size(); ++r) {
        offset[r + 1] = offset[r] + runs[r].pairs.size();
        result.boxTests += runs[r].tests;
    }
    CellFaceLists::Entry* room = cells.addRoom(offset.back());
    parallel_items(threads, runs.size(), [&](size_t r, unsigned) {
        CellFaceLists::Entry* to = room + offset[r];
        for (const CellFaceLists::Entry& p : runs[r].pairs) *to++ = {p.cell, ids[p.face]};
        runs[r] = Run();
    });
    return result;
}

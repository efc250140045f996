/*
 * Closes the opening at one edge of a patch with a new strip of three columns. The edge's points
 * are read out in order, brought to a length of three or five, and become column 0. The other two
 * columns are then moved onto points of that same edge. The source is only read.
 */
#include "patch/PatchCaps.h"

#include <vector>

namespace {
constexpr int kLongestCapEdge = 5;  // a longer edge gives its first five points

std::vector<PatchPoint> edgePoints(const Patch& patch, int edge) {
    std::vector<PatchPoint> points;
    const bool row = edge == 0 || edge == 1;
    const int count = row ? patch.columns : patch.rows;
    for (int i = 0; i < count; ++i) {
        switch (edge) {
        case 0: points.push_back(patch.at(0, i)); break;
        case 1: points.push_back(patch.at(patch.rows - 1, i)); break;
        case 2: points.push_back(patch.at(i, 0)); break;
        default: points.push_back(patch.at(i, patch.columns - 1)); break;
        }
    }
    return points;
}
}  // namespace

std::optional<Patch> buildPatchCap(const Patch& source, int edge) {
    if (edge < 0 || edge >= kPatchEdges || source.rows < 1 || source.columns < 1 ||
        source.points.size() != size_t(source.rows) * source.columns)
        return std::nullopt;
    std::vector<PatchPoint> E = edgePoints(source, edge);
    // Edges of 5, 7 or 9 points all end up with 5, while a length of 4 stays 4 and is refused
    // below.
    if (E.size() > 4) E.resize(kLongestCapEdge);
    const int N = static_cast<int>(E.size());
    if (N != 3 && N != kLongestCapEdge) return std::nullopt;

    Patch cap;
    cap.rows = N;
    cap.columns = 3;
    cap.points.resize(static_cast<size_t>(N) * 3);
    for (int i = 0; i < N; ++i) {
        cap.at(i, 0) = E[static_cast<size_t>(i)];
        cap.at(i, 0).selected = 0;
    }
    // Only positions are set, so columns 1 and 2 keep zero texture coordinates.
    auto fold = [&](int row, const PatchPoint& onto) {
        for (int k = 1; k < 3; ++k) cap.at(row, k).setPosition(onto.position());
    };
    if (N == 3) {
        for (int i = 0; i < 3; ++i) fold(i, E[1]);
    } else {
        for (int i = 0; i < N; ++i) fold(i, E[static_cast<size_t>(i)]);
        // The end rows fold onto their inner neighbours instead, replacing what the loop just
        // wrote, so these two calls must come after it.
        fold(0, E[1]);
        fold(4, E[3]);
    }
    return cap;
}

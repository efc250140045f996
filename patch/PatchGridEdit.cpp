/*
 * Grows, shrinks and reorders a patch's control grid in place. The real work is written for rows
 * only; a column edit exchanges rows and columns, runs the row edit and exchanges back. Rows come
 * and go in pairs, so an odd count stays odd and a valid grid stays valid.
 */
#include "patch/PatchGridEdit.h"

#include <algorithm>
#include <utility>

namespace {

// New point (r, k) = old point (k, r). Column edits are the row edits between two of these.
void exchangeRowsAndColumns(Patch& patch) {
    // In a grid of 3 rows and 5 columns, point (1, 4) moves from index 1 * 5 + 4 = 9 to 4 * 3 + 1
    // = 13. The counts are swapped last because the loops and at() still need the old ones.
    std::vector<PatchPoint> exchanged(patch.points.size());
    for (int r = 0; r < patch.rows; ++r)
        for (int k = 0; k < patch.columns; ++k)
            exchanged[static_cast<size_t>(k) * patch.rows + r] = patch.at(r, k);
    patch.points = std::move(exchanged);
    std::swap(patch.rows, patch.columns);
}

// `from` continued by one more `step` (to minus from of the old grid's outermost pair).
PatchPoint continued(const PatchPoint& from, const PatchPoint& outer, const PatchPoint& inner) {
    PatchPoint p;
    p.setPosition(from.position() + (outer.position() - inner.position()));
    p.s = from.s + (outer.s - inner.s);
    p.t = from.t + (outer.t - inner.t);
    return p;
}

template <typename RowEdit>
bool onColumns(Patch& patch, bool atHead, RowEdit edit) {
    if (!patch.isValidGrid()) return false;
    exchangeRowsAndColumns(patch);
    const bool changed = edit(patch, atHead);
    // Runs even when the edit was refused, as the patch would otherwise be left with its rows and
    // columns exchanged.
    exchangeRowsAndColumns(patch);
    return changed;
}

}  // namespace

bool addPatchRows(Patch& patch, bool atHead) {
    if (!patch.isValidGrid() || patch.rows + 2 > Patch::kMaxGrid) return false;
    const int rows = patch.rows, columns = patch.columns;
    std::vector<PatchPoint> grown(static_cast<size_t>(rows + 2) * columns);
    auto at = [&](int r, int k) -> PatchPoint& { return grown[static_cast<size_t>(r) * columns + k]; };
    const int first = atHead ? 2 : 0;
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < columns; ++k) at(first + r, k) = patch.at(r, k);
    // The outer and inner points are read from the old grid, which therefore must stay in place
    // until this loop is done.
    for (int k = 0; k < columns; ++k) {
        if (atHead) {
            const PatchPoint &outer = patch.at(0, k), &inner = patch.at(1, k);
            at(1, k) = continued(outer, outer, inner);
            // The nearer new row comes first because the farther one continues from it. With x = 0
            // on the outer row and 4 on the inner, the new rows get -4 and then -8.
            at(0, k) = continued(at(1, k), outer, inner);
        } else {
            const PatchPoint &outer = patch.at(rows - 1, k), &inner = patch.at(rows - 2, k);
            at(rows, k) = continued(outer, outer, inner);
            at(rows + 1, k) = continued(at(rows, k), outer, inner);
        }
    }
    patch.points = std::move(grown);
    patch.rows = rows + 2;
    return true;
}

bool addPatchColumns(Patch& patch, bool atHead) { return onColumns(patch, atHead, addPatchRows); }

bool removePatchRows(Patch& patch, bool atHead) {
    if (!patch.isValidGrid() || patch.rows <= Patch::kMinGrid) return false;
    const auto columns = static_cast<std::ptrdiff_t>(patch.columns);
    // Rows lie one after another in storage, so two rows are one run of 2 * columns points.
    if (atHead) patch.points.erase(patch.points.begin(), patch.points.begin() + 2 * columns);
    else patch.points.erase(patch.points.end() - 2 * columns, patch.points.end());
    patch.rows -= 2;
    return true;
}

bool removePatchColumns(Patch& patch, bool atHead) { return onColumns(patch, atHead, removePatchRows); }

bool invertPatch(Patch& patch) {
    if (!patch.isValidGrid()) return false;
    for (int r = 0; r < patch.rows; ++r) {
        auto row = patch.points.begin() + static_cast<std::ptrdiff_t>(r) * patch.columns;
        std::reverse(row, row + patch.columns);
    }
    return true;
}

bool transposePatch(Patch& patch) {
    if (!patch.isValidGrid()) return false;
    exchangeRowsAndColumns(patch);
    return invertPatch(patch);
}

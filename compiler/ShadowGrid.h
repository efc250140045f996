#pragma once
#include <cstdint>
#include <vector>
#include "compiler/RayGrid.h"
#include "core/Vector3.h"

// The shadow test of the lighting stage: the ray grid's own walk over its own cell lists, answering
// exactly as segment_clear does, made faster by a copy of the lists laid out for the test. A cell
// holds its first few face numbers itself; a face record holds its normal, plane offset and group
// beside its points' place. Faces that face away from the segment, whose plane lies in front of the
// start, or that the segment ends before, are set aside on the record alone, by bounds that allow
// for every rounding of the exact test; only the rest take the exact test on their points. The walk
// looks a few cells ahead so that their lists and records are fetched together. A face listed in
// several visited cells is tested once or more: its test does not depend on the cell, so the
// answer is the same.
//
// pack() takes the faces' group numbers: call it after the lighting stage has numbered its groups.
// Before pack(), or for a grid without faces, every question goes to segment_clear's own lists.
// Once packed it is only read, by any number of threads.
class ShadowGrid {
public:
    ShadowGrid(const RayGrid& grid) : grid_(&grid) {}  // a grid is a shadow test as it stands
    void pack();

    static constexpr uint32_t kNoBlocker = 0xFFFFFFFFu;
    bool segmentClear(const Vector3& from, const Vector3& to, int group) const {
        return firstBlocker(from, to, group) == kNoBlocker;
    }
    // The registration number (in grid().cells.faces()) of a face that blocks the segment (the
    // first one found), or kNoBlocker when it is clear.
    uint32_t firstBlocker(const Vector3& from, const Vector3& to, int group) const;
    const RayGrid& grid() const { return *grid_; }
    bool packed() const { return !faces_.empty(); }
    size_t memoryBytes() const {
        return cells_.capacity() * sizeof(Cell) + more_.capacity() * sizeof(uint32_t) +
               faces_.capacity() * sizeof(PackedFace) + points_.capacity() * sizeof(Vector3);
    }

private:
    // A face as the test reads it. A face whose plane cannot be bounded (not finite, huge) has a
    // not-a-number plane here and always takes the exact test.
    struct PackedFace {
        Vector3 normal;
        float offset;  // dot(normal, first point)
        int32_t group;
        uint32_t firstPoint, pointCount, registration;
    };
    // A cell's list: up to kInline faces by their number here, or where its numbers start in more_.
    static constexpr uint32_t kInline = 3;
    struct Cell {
        uint32_t count;
        uint32_t faces[kInline];
    };

    uint32_t unpackedBlocker(const Vector3& from, const Vector3& to, int group) const;

    const RayGrid* grid_;
    std::vector<Cell> cells_;  // by storage index
    std::vector<uint32_t> more_;  // the lists longer than kInline
    std::vector<PackedFace> faces_;  // in the order the cells first list them
    std::vector<Vector3> points_;
    // Bounds over the faces with bounded planes: the largest sum of a normal's magnitudes, and of
    // the products of its magnitudes and the first point's.
    float normalSum_ = 0.0f, offsetSum_ = 0.0f;
};

#pragma once
#include <cstdint>
#include <vector>
#include "compiler/RayGrid.h"
#include "core/Vector3.h"

// The shadow test of the lighting stage: the ray grid's own walk over its own cell lists, answering
// exactly as segment_clear does, made faster by a packed copy of the faces (each face's normal,
// group number and points in one record, found by its place instead of through the face) and by
// testing a face once per segment, however many of the visited cells list it. The answer is the
// same because a face's test does not depend on the cell it is listed in.
//
// Answers are bound by memory: in no particular order of segments, each face's record is a fetch
// from memory. So a face is tested only once per segment before its record is read, and a cell's
// records are all asked for before the first is tested, so that the fetches overlap instead of
// waiting one behind the other.
//
// pack() takes the faces' group numbers: call it after the lighting stage has numbered its groups.
// Before pack(), or for a grid without faces, every question goes to segment_clear. Once packed it
// is only read, by any number of threads.
class ShadowGrid {
public:
    ShadowGrid(const RayGrid& grid) : grid_(&grid) {}  // a grid is a shadow test as it stands
    void pack();

    static constexpr uint32_t kNoBlocker = 0xFFFFFFFFu;
    bool segmentClear(const Vector3& from, const Vector3& to, int group) const {
        return firstBlocker(from, to, group) == kNoBlocker;
    }
    // The registration number (in grid().cells.faces()) of the first face found to block the
    // segment, or kNoBlocker when it is clear.
    uint32_t firstBlocker(const Vector3& from, const Vector3& to, int group) const;
    const RayGrid& grid() const { return *grid_; }
    bool packed() const { return !registration_.empty(); }
    size_t memoryBytes() const {
        return records_.capacity() * sizeof(Vector3) +
               (entries_.capacity() + starts_.capacity() + registration_.capacity()) * sizeof(uint32_t);
    }

private:
    // A face's record: its normal, then its group number and point count as the bits of two
    // floats, then its points.
    static constexpr size_t kRecordHead = 2;

    const RayGrid* grid_;
    std::vector<Vector3> records_;   // in the order the cells first list the faces
    std::vector<uint32_t> starts_;   // by number here: where the face's record starts
    std::vector<uint32_t> entries_;  // beside the grid's cell entries: the faces by their number here
    std::vector<uint32_t> registration_;  // by number here: the face's registration number in the grid
};

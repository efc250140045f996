#pragma once
#include <cstdint>
#include <vector>
#include "compiler/RayGrid.h"
#include "core/Vector3.h"

// The shadow test of the lighting stage: the ray grid's own walk over its own cell lists, answering
// exactly as segment_clear does, made faster by a packed copy of the faces (each face's normal,
// group number and points in one record, which the cell lists point at directly) and by testing a
// face about once per segment, however many of the visited cells list it. The answer is the same
// because a face's test does not depend on the cell it is listed in.
//
// Answers are bound by memory: in no particular order of segments, each face's record is a fetch
// from memory. So whether a face was tested is kept in a small table on the caller's stack,
// not in a mark per face, and a cell's records are all asked for before the first is tested, so
// that the fetches overlap instead of waiting one behind the other.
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
    bool packed() const { return !records_.empty(); }
    size_t memoryBytes() const {
        return records_.capacity() * sizeof(Vector3) + entries_.capacity() * sizeof(uint32_t);
    }

private:
    // A face's record: its normal, then its group number, point count and registration number as
    // the bits of three floats, then its points.
    static constexpr size_t kRecordHead = 2;
    // 60 bytes into a record: in its second line unless it starts a line.
    static constexpr size_t kSecondLine = 5;

    const RayGrid* grid_;
    std::vector<Vector3> records_;   // in the order the cells first list the faces
    std::vector<uint32_t> entries_;  // beside the grid's cell entries: where each face's record starts
};

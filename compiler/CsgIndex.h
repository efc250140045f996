#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>
#include "core/Bounds.h"
#include "core/Brush.h"

// Spatial index of brush bounds for the CSG steps: a hashed uniform grid. It only proposes
// candidates (a superset of the overlapping boxes); the steps still apply their exact tests.
// Boxes too large for the grid, or not finite, go to a list that every query returns.
class CsgIndex {
public:
    explicit CsgIndex(float cellSize);
    // A cell size of about the typical brush extent.
    static float cellSizeFor(const std::vector<Brush>& brushes);

    void insert(uint32_t id, const Bounds& box);
    void remove(uint32_t id);
    // Which ids one query has taken; one per thread for queries from several threads.
    struct Marks {
        std::vector<uint32_t> seen;  // by id: stamp of the last query that took it
        uint32_t stamp = 0;
    };
    // Every live id whose box may come within margin of the given box, each once, in no order.
    void query(const Bounds& box, float margin, std::vector<uint32_t>& out) { query(box, margin, out, marks_); }
    // The same with the caller's marks: from any number of threads at once, each with its own
    // marks, while nothing is inserted or removed.
    void query(const Bounds& box, float margin, std::vector<uint32_t>& out, Marks& marks) const;

private:
    bool cellSpan(const Bounds& box, float margin, long long lo[3], long long hi[3]) const;
    static uint64_t key(long long x, long long y, long long z);
    bool mayOverlap(uint32_t id, const Bounds& box, float margin) const;
    void take(uint32_t id, const Bounds& box, float margin, std::vector<uint32_t>& out, Marks& marks) const;

    float cellSize_;
    std::unordered_map<uint64_t, std::vector<uint32_t>> cells_;
    std::vector<uint32_t> large_;    // listed in no cell
    std::vector<Bounds> boxes_;      // by id
    std::vector<uint8_t> alive_;     // by id
    Marks marks_;
};

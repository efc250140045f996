#pragma once
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>
#include "compiler/RayGrid.h"
#include "compiler/ShadowGrid.h"
#include "core/Vector3.h"

// The proof that a remembered face blocks a segment, in constant work: one face test and one cell
// list, no walk. It reads its own packed copy of the faces (normal, group number, points side by
// side, by registration number), made once from a packed shadow grid and then only read, by any
// number of threads. Group numbers are those of the moment it is made, as the shadow grid's pack.
class BlockerProof {
public:
    // The copy is made on up to `threads` threads.
    explicit BlockerProof(const ShadowGrid& shadows, unsigned threads = 1);

    // What the proof needs of a segment's start, worked out once for the segments of one light.
    struct Start {
        Vector3 from{std::nanf(""), 0.0f, 0.0f};  // equal to no point
        long long cell[3] = {0, 0, 0};              // as the walk finds it
        double cornerError[3] = {0.0, 0.0, 0.0};    // the rounding of that cell's corner
        bool usable = false;
    };
    Start start(const Vector3& from) const;

    // What the proof needs of a segment's end: its cell on each axis, as the walk finds it. Many
    // segments of different lights end at one point (a texel, a light grid cell), so it is kept
    // (an end equal to another, as -0 to 0, has the same cells).
    struct End {
        Vector3 to{std::nanf(""), 0.0f, 0.0f};  // equal to no point
        long long last[3] = {0, 0, 0};
        bool lastKnown[3] = {false, false, false};  // the end cell's index is small enough to use
    };
    End end(const Vector3& to) const;

    // What the proof needs of a whole segment, worked out once for every face tried on it: the
    // walk's direction and length, and the cells of its end (made from the same point, to).
    struct Segment {
        Vector3 d;
        float limit = 0.0f;
        const End* end = nullptr;
        bool usable = false;
    };
    // length: length(to - from), when the caller has it already.
    Segment segment(const Start& from, const Vector3& to, const End& end, float length) const;

    // A face as the proof tries it from one start: what face_blocks works out from the face and the
    // start alone (its height over the start, the planes through the start and each edge), kept for
    // the many segments of one light. Faces of more than kKeptEdges points keep none.
    static constexpr size_t kKeptEdges = 8;
    struct Candidate {
        uint32_t face = ShadowGrid::kNoBlocker;
        uint32_t edgeCount = 0;  // 0: face_blocks itself is asked
        int32_t group = 0;       // the face's, and its normal: read here, not from the packed faces
        Vector3 normal;
        float height = 0.0f;
        // The edge planes by axis, four side by side (unused lanes zero), so that one product tests
        // four edges; with the squared length of each as inside_edge takes it. edgesDecided: every
        // edge's squared length lets a product of zero or less decide the edge alone.
        using Lanes = float __attribute__((vector_size(16)));
        static constexpr size_t kEdgeGroups = kKeptEdges / 4;
        Lanes edgeX[kEdgeGroups], edgeY[kEdgeGroups], edgeZ[kEdgeGroups];
        std::array<float, kKeptEdges> edgeSquares;
        bool edgesDecided = false;
        Vector3 edge(size_t i) const { return {edgeX[i / 4][i % 4], edgeY[i / 4][i % 4], edgeZ[i / 4][i % 4]}; }
        // The cells that all list the face (an empty box when they are not a whole box): a cell
        // inside needs no list search.
        int32_t listedLow[3] = {0, 0, 0}, listedHigh[3] = {-1, -1, -1};
        // The last cell found to list the face: the next segments mostly meet it there again, and
        // a cell's list never changes, so it is not searched twice.
        mutable size_t listedIn = SIZE_MAX;
    };
    // Made in place (`out` is overwritten): a copy of the whole record would wait on the stores of
    // its fields.
    void candidate(uint32_t face, const Start& start, Candidate& out) const;

    // True only when it is certain that the face (its registration number in grid().cells.faces())
    // makes segment_clear(grid(), from, to, group) false; false says nothing.
    bool blocks(const Candidate& face, const Start& from, const Segment& segment, int group) const;
    bool blocks(uint32_t face, const Vector3& from, const Vector3& to, int group) const {
        const Start s = start(from);
        const End e = end(to);
        Candidate c;
        candidate(face, s, c);
        return blocks(c, s, segment(s, to, e, length(to - from)), group);
    }

    // The box of cells that all list the face, as the proof takes it; false when there is none.
    bool listedBox(uint32_t face, int32_t low[3], int32_t high[3]) const;

    const ShadowGrid& shadows() const { return *shadows_; }
    const RayGrid& grid() const { return shadows_->grid(); }

private:
    struct PackedFace {
        Vector3 normal;
        uint32_t firstPoint, pointCount;
        int32_t group;
        int32_t listedLow[3], listedHigh[3];  // as in Candidate
    };
    void findListedBoxes(unsigned threads);

    const ShadowGrid* shadows_;
    std::vector<PackedFace> faces_;
    std::vector<Vector3> points_;
    double inverseSize_ = 0.0;
};

// Shadow tests that remember, per light, the face that last blocked it. Lighting asks the same
// light again and again for neighbouring points (the cells of one grid column, the texels of one
// lightmap group), and the face that blocked the last point mostly blocks the next one too. The
// remembered face is tried first and, when the proof holds, answers at once; otherwise the shadow
// grid answers and its blocker is remembered. The answers are exactly segment_clear's.
//
// One object per thread: it is written on every question.
class alignas(64) ShadowMemory {
public:
    explicit ShadowMemory(const BlockerProof& proof) : proof_(&proof) {}

    // slot: any number the caller gives a light (its index in a list); slots grow as asked.
    bool segmentClear(size_t slot, const Vector3& from, const Vector3& to, int group) {
        return segmentClear(slot, from, to, group, length(to - from));
    }
    // The same, for a caller that has worked out length(to - from) already (with those very
    // operations: the answer relies on it).
    bool segmentClear(size_t slot, const Vector3& from, const Vector3& to, int group, float length);
    // Forget every remembered face, for a run of questions about other places.
    void forget();

    unsigned long long answeredByMemory() const { return remembered_answers_; }
    unsigned long long askedTheGrid() const { return grid_answers_; }

private:
    const BlockerProof* proof_;
    // By slot: the last few blockers, as tried from the start of the light's segments.
    static constexpr size_t kRemembered = 2;  // a third one answered more but cost more than it saved
    struct Slot {
        std::array<BlockerProof::Candidate, kRemembered> faces;
        uint8_t latest = 0;  // where the latest blocker is
        BlockerProof::Start start;
    };
    std::vector<Slot> slots_;
    BlockerProof::End end_;  // of the last segment tried from memory
    unsigned long long remembered_answers_ = 0, grid_answers_ = 0;
};

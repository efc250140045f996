#pragma once
#include <cstdint>
#include <vector>
#include "compiler/FaceHit.h"
#include "compiler/RayGrid.h"
#include "compiler/ShadowGrid.h"
#include "core/Vector3.h"

// The shadow test of the lighting stage as a four-wide bounding-volume tree over the ray grid's
// faces, answering exactly as segment_clear does.
//
// The grid counts a face when the face's exact test accepts and the face is listed in a cell the
// walk visits. The tree finds every face that can meet both, and a face its exact test accepts is
// then looked up in the grid's cells along the segment; so the tree needs no more than boxes that
// no such face can escape:
// - a face is listed only in cells of its bounds' cell range, and the walk keeps within a small
//   slack of the segment: the cell-range box holds for any segment;
// - the exact test accepts hits outside the polygon, by an edge tolerance that is an angle: seen
//   from the start point, the hit lies at most (tolerance and rounding) * distance / facing beyond
//   an edge, and at least one unit before the segment's end. For segments up to kTreeReach long
//   meeting the face at least kTreeFacing off its plane that is a small growth of the face's point
//   box, worked out per face and per segment length (ShadowTreeBuild.cpp).
// A node knows the sets its faces' normals fall in: a subtree whose faces all face away is skipped,
// and one whose faces may be grazed falls back to the cell boxes.
//
// The lighting uses ShadowGrid: on generated maps the tree was no faster, and slower in the order the
// lighting asks in (bench/compiler_shadow.cpp). It stays as the measured alternative.
//
// build() takes the faces' group numbers: call it after the lighting stage has numbered its groups.
// Segments the tree was not made for (longer, or far outside the map) go to the packed grid, which
// answers alike. Once built it is only read, by any number of threads.
class ShadowTree {
public:
    static constexpr float kTreeReach = 768.0f;
    static constexpr float kTreeFacing = 0.05f;
    static constexpr size_t kNormalSets = 32;
    // An accepted hit lies a unit before the end; the rest of the unit covers its rounding.
    static constexpr float kEndTrim = 0.9f;
    static constexpr float kLinearGrowth = kInsideEdgeTolerance / (kTreeFacing - 2.0f * kInsideEdgeTolerance);

    explicit ShadowTree(const RayGrid& grid) : grid_(&grid), packed_(grid) {}
    void build();

    bool segmentClear(const Vector3& from, const Vector3& to, int group) const;
    bool built() const { return !nodes_.empty(); }
    size_t memoryBytes() const;

    // Four children side by side, lane by lane, in two cache lines. A lane holds an inner node, a
    // leaf (a run of faces in the face blocks) or nothing (no normal sets).
    struct alignas(64) Node {
        float lo[3][4], hi[3][4];  // point boxes, to be grown by the growth at the segment's length
        // Growth at length L: (square * (L + span) + kLinearGrowth) * (L + span) + rest, at most.
        float span[4], square[4], rest[4];
        float trim[4];  // how much of the segment's end the grown boxes may leave out
        uint32_t normalSets[4];
        uint32_t child[4];  // kLeaf | faces << kFacesShift | first word, or an inner node's index
    };
    struct CellBoxes {
        float lo[3][4], hi[3][4];  // the children's cell-range boxes grown by the walk's slack
    };
    static constexpr uint32_t kLeaf = 0x80000000u, kFacesShift = 27, kFirstMask = (1u << kFacesShift) - 1;
    // A face block: its normal, then its group, its registration number in the grid and its point
    // count as the bits of three floats, then its points.
    static constexpr size_t kFaceHead = 2;

private:
    // Whether a face the exact test accepted is listed in a cell the grid's walk visits.
    bool listedOnWalk(uint32_t id, const Vector3& normal, const Vector3& point, const Vector3& from, const Vector3& to,
                      const Vector3& d) const;

    const RayGrid* grid_;
    ShadowGrid packed_;
    std::vector<Node> nodes_;  // root first
    std::vector<CellBoxes> cellBoxes_;  // by node
    std::vector<Vector3> faceBlocks_;  // in leaf order, each face's head and points side by side
    // Normals in sets, each a centre and the farthest member's distance from it.
    std::vector<Vector3> normalCentres_;
    std::vector<float> normalSpread_;
    float coordinateLimit_ = 0.0f;  // segments must stay within this of the origin on every axis
    float walkSlack_ = 0.0f;        // how far the walk's cells may stray from the segment
};

// Building the shadow tree: per face a grown point box and a cell-range box, a binary tree by
// binned surface area, then folded into four-wide nodes.
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "compiler/FaceHit.h"
#include "compiler/PolygonBox.h"
#include "compiler/ShadowTree.h"

namespace {
constexpr double kRounding = 1.0 / 16777216.0;  // half a float's last place, relative
constexpr float kSameNormal = 1e-3f;
constexpr int kBins = 16;
constexpr size_t kMaxLeafFaces = 4;
static_assert(kMaxLeafFaces < (1u << (31 - ShadowTree::kFacesShift)), "a lane holds the face count");
constexpr int kBalancedBelowDepth = 40;  // deeper than this, halves by count: the stack stays small
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kTypicalLength = 128.0f;  // the segment length the tree's splits are weighed for

struct Box {
    float lo[3] = {kInfinity, kInfinity, kInfinity};
    float hi[3] = {-kInfinity, -kInfinity, -kInfinity};
    void add(const Box& b) {
        for (int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], b.lo[a]), hi[a] = std::max(hi[a], b.hi[a]);
    }
    float area() const {
        const float x = hi[0] - lo[0], y = hi[1] - lo[1], z = hi[2] - lo[2];
        return x * y + y * z + z * x;
    }
};

// How far beyond its point box a face's exact test can still accept a hit, for segments up to
// `reach` long meeting it at kTreeFacing or more. Seen from the start point, an accepted hit lies
// within the edge tolerance plus the edge plane's rounding (a few float steps of |a||b| over the
// edge's length times its distance, for edge ends a and b seen from the start) of an edge plane; in
// the face's plane that is (tolerance * distance + rounding * |a||b| / edge length) / facing. The
// distances are at most the reach plus the face's size plus the growth itself: `far`. Points off
// the plane and the rounding of the hit add `rest`. Infinity when the growth does not settle.
struct Growth {
    float square = 0.0f, rest = 0.0f;  // growth at distance far: (square * far + linear) * far + rest
    double at(double far) const { return (square * far + ShadowTree::kLinearGrowth) * far + rest; }
};

Growth faceGrowth(float shortestEdge, float offPlane, float coordinates) {
    Growth g;
    g.square = static_cast<float>(8.0 * kRounding / shortestEdge / (ShadowTree::kTreeFacing - 2.0 * kInsideEdgeTolerance));
    g.rest = static_cast<float>((4.0 * offPlane + 16.0 * kRounding * coordinates) / ShadowTree::kTreeFacing + 0.05);
    return g;
}

// The largest growth over segments up to `reach`: it settles where the distance takes it in.
float settledGrowth(const Growth& g, float reach, float size) {
    double grow = 0.0;
    for (int i = 0; i < 6; ++i) {
        grow = g.at(static_cast<double>(reach) + size + grow);
        if (!(grow < reach)) return kInfinity;
    }
    return static_cast<float>(grow * 1.01);
}

struct Item {
    uint32_t id;
    uint32_t normalSet;
    Box near, cells;  // near: the point box, or the cell box where the growth would be larger
    float span = 0.0f;  // the face's size plus its largest growth: the distance is L + span at most
    Growth growth;
    float trim = 0.0f;  // a face kept in its cell box is met anywhere along the segment
    Box sized;  // grown for a typical segment: what the split weighs
    float centre[3];
};

struct BinaryNode {
    Box near, cells;
    float span = 0.0f;
    Growth growth;  // the largest of its faces' terms
    float trim = ShadowTree::kEndTrim;
    uint32_t normalSets = 0;
    uint32_t first = 0;  // inner: first of two children; leaf: first item
    uint32_t count = 0;  // items of a leaf, 0 for an inner node
};

// Faces of one plane orientation share a set; past the last set a face joins the nearest one.
int normalSetOf(const Vector3& normal, std::vector<Vector3>& centres, std::vector<float>& spread) {
    size_t best = 0;
    float bestDistance = kInfinity;
    for (size_t c = 0; c < centres.size(); ++c) {
        const float distance = length(normal - centres[c]);
        if (distance < bestDistance) bestDistance = distance, best = c;
    }
    if (bestDistance > kSameNormal && centres.size() < ShadowTree::kNormalSets) {
        centres.push_back(normal);
        spread.push_back(0.0f);
        return static_cast<int>(centres.size() - 1);
    }
    spread[best] = std::max(spread[best], bestDistance);
    return static_cast<int>(best);
}

class BinaryBuilder {
public:
    explicit BinaryBuilder(std::vector<Item>& items) : items_(items) {
        nodes.reserve(2 * items.size() / kMaxLeafFaces + 1);
        nodes.emplace_back();
        build(0, items.size(), 0, 0);
    }
    std::vector<BinaryNode> nodes;  // root first

private:
    void build(size_t begin, size_t end, uint32_t at, int depth) {
        BinaryNode node;
        for (size_t i = begin; i < end; ++i) {
            node.near.add(items_[i].near);
            node.cells.add(items_[i].cells);
            node.normalSets |= items_[i].normalSet;
            node.span = std::max(node.span, items_[i].span);
            node.growth.square = std::max(node.growth.square, items_[i].growth.square);
            node.growth.rest = std::max(node.growth.rest, items_[i].growth.rest);
            node.trim = std::min(node.trim, items_[i].trim);
        }
        // A leaf holds faces of one normal set, so that the facing test turns whole leaves away.
        size_t split = begin;
        if (end - begin > kMaxLeafFaces) {
            split = splitAt(begin, end, depth);
        } else if (std::popcount(node.normalSets) > 1) {
            const uint32_t set = items_[begin].normalSet;
            split = static_cast<size_t>(std::partition(items_.begin() + static_cast<long>(begin), items_.begin() + static_cast<long>(end),
                                                       [set](const Item& it) { return it.normalSet == set; }) -
                                        items_.begin());
        }
        if (split == begin) {
            node.first = static_cast<uint32_t>(begin);
            node.count = static_cast<uint32_t>(end - begin);
            nodes[at] = node;
            return;
        }
        node.first = static_cast<uint32_t>(nodes.size());
        nodes[at] = node;
        nodes.emplace_back();
        nodes.emplace_back();
        build(begin, split, node.first, depth + 1);
        build(split, end, node.first + 1, depth + 1);
    }

    // Binned surface-area split along the widest spread of centres; halves by count where that
    // finds nothing or the tree grows deep.
    size_t splitAt(size_t begin, size_t end, int depth) {
        float lo[3] = {kInfinity, kInfinity, kInfinity}, hi[3] = {-kInfinity, -kInfinity, -kInfinity};
        for (size_t i = begin; i < end; ++i)
            for (int a = 0; a < 3; ++a)
                lo[a] = std::min(lo[a], items_[i].centre[a]), hi[a] = std::max(hi[a], items_[i].centre[a]);
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (hi[a] - lo[a] > hi[axis] - lo[axis]) axis = a;
        const float spread = hi[axis] - lo[axis];
        const auto first = items_.begin() + static_cast<long>(begin), last = items_.begin() + static_cast<long>(end);
        auto halves = [&] {
            const auto middle = first + static_cast<long>((end - begin) / 2);
            std::nth_element(first, middle, last,
                             [axis](const Item& a, const Item& b) { return a.centre[axis] < b.centre[axis]; });
            return static_cast<size_t>(middle - items_.begin());
        };
        if (depth > kBalancedBelowDepth || !(spread > 0.0f)) return halves();

        auto binOf = [&](const Item& it) {
            return std::clamp(static_cast<int>((it.centre[axis] - lo[axis]) / spread * kBins), 0, kBins - 1);
        };
        Box bins[kBins];
        size_t counts[kBins] = {};
        for (size_t i = begin; i < end; ++i) {
            const int b = binOf(items_[i]);
            bins[b].add(items_[i].sized);
            ++counts[b];
        }
        float rightArea[kBins] = {};
        size_t rightCount[kBins] = {};
        Box right;
        size_t n = 0;
        for (int b = kBins - 1; b > 0; --b) {
            if (counts[b]) right.add(bins[b]);
            n += counts[b];
            rightArea[b] = n ? right.area() : 0.0f;
            rightCount[b] = n;
        }
        Box left;
        n = 0;
        float bestCost = kInfinity;
        int best = -1;
        for (int b = 0; b + 1 < kBins; ++b) {
            if (counts[b]) left.add(bins[b]);
            n += counts[b];
            if (n == 0 || rightCount[b + 1] == 0) continue;
            const float cost = left.area() * static_cast<float>(n) + rightArea[b + 1] * static_cast<float>(rightCount[b + 1]);
            if (cost < bestCost) bestCost = cost, best = b;
        }
        if (best < 0) return halves();
        const auto middle = std::partition(first, last, [&](const Item& it) { return binOf(it) <= best; });
        return static_cast<size_t>(middle - items_.begin());
    }

    std::vector<Item>& items_;
};
}  // namespace

void ShadowTree::build() {
    nodes_.clear();
    cellBoxes_.clear();
    faceBlocks_.clear();
    normalCentres_.clear();
    normalSpread_.clear();
    packed_.pack();
    const GridShape& shape = grid_->shape;
    const std::vector<Face*>& registered = grid_->cells.faces();
    if (registered.empty() || shape.cellCount() == 0) return;

    float extent = 0.0f;
    const int counts[3] = {shape.nx, shape.ny, shape.nz};
    for (int a = 0; a < 3; ++a)
        extent = std::max({extent, std::fabs(shape.origin[a]),
                           std::fabs(shape.origin[a] + static_cast<float>(counts[a]) * shape.cellSize)});
    coordinateLimit_ = extent + kTreeReach;
    // The walk strays from the segment by its step tolerance over the length, and by rounding.
    walkSlack_ = static_cast<float>(2.0 * grid_->stepTolerance * kTreeReach + 1e-3 * shape.cellSize +
                                    16.0 * kRounding * coordinateLimit_ + 0.01);

    std::vector<Item> items;
    items.reserve(registered.size());
    for (uint32_t id = 0; id < registered.size(); ++id) {
        const Face& f = *registered[id];
        int lo[3], hi[3];
        if (f.points.empty() || !shape.cellRange(f.bounds, kPolygonBoxTolerance, 0, lo, hi)) continue;
        Item item{};
        item.id = id;
        Box points;
        float shortest = kInfinity, offPlane = 0.0f;
        const size_t n = f.points.size();
        for (size_t i = 0; i < n; ++i) {
            const Vector3& p = f.points[i];
            for (int a = 0; a < 3; ++a) points.lo[a] = std::min(points.lo[a], p[a]), points.hi[a] = std::max(points.hi[a], p[a]);
            shortest = std::min(shortest, length(f.points[(i + 1) % n] - p));
            offPlane = std::max(offPlane, std::fabs(dot(f.normal, p - f.points[0])));
        }
        float size = 0.0f;
        for (int a = 0; a < 3; ++a) {
            item.cells.lo[a] = shape.origin[a] + static_cast<float>(lo[a]) * shape.cellSize - walkSlack_;
            item.cells.hi[a] = shape.origin[a] + static_cast<float>(hi[a] + 1) * shape.cellSize + walkSlack_;
            size += (points.hi[a] - points.lo[a]) * (points.hi[a] - points.lo[a]);
        }
        const Growth growth = faceGrowth(shortest, offPlane, coordinateLimit_);
        const float most = settledGrowth(growth, kTreeReach, std::sqrt(size));
        // Either box bounds the face on its own; one whose growth could reach past a cell keeps its cells.
        const bool tight = most < shape.cellSize;
        if (tight) {
            item.span = std::sqrt(size) + most;
            item.growth = growth;
            item.trim = kEndTrim;
        }
        const float typical = tight ? static_cast<float>(growth.at(kTypicalLength + item.span)) : 0.0f;
        for (int a = 0; a < 3; ++a) {
            item.near.lo[a] = tight ? points.lo[a] : item.cells.lo[a];
            item.near.hi[a] = tight ? points.hi[a] : item.cells.hi[a];
            item.sized.lo[a] = item.near.lo[a] - typical;
            item.sized.hi[a] = item.near.hi[a] + typical;
            item.centre[a] = 0.5f * (item.near.lo[a] + item.near.hi[a]);
        }
        item.normalSet = uint32_t{1} << normalSetOf(f.normal, normalCentres_, normalSpread_);
        items.push_back(item);
    }
    if (items.empty()) return;
    const std::vector<BinaryNode> binary = BinaryBuilder(items).nodes;

    // Face blocks in leaf order; each item's block starts at its word.
    std::vector<uint32_t> blockOf(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const Face& f = *registered[items[i].id];
        blockOf[i] = static_cast<uint32_t>(faceBlocks_.size());
        faceBlocks_.push_back(f.normal);
        faceBlocks_.push_back({std::bit_cast<float>(static_cast<int32_t>(f.lightmapNumber)), std::bit_cast<float>(items[i].id),
                               std::bit_cast<float>(static_cast<uint32_t>(f.points.size()))});
        faceBlocks_.insert(faceBlocks_.end(), f.points.begin(), f.points.end());
    }
    if (faceBlocks_.size() > kFirstMask) {  // past what a lane can point at: the grid answers
        faceBlocks_.clear();
        return;
    }

    // Fold: each four-wide node takes up to four of the binary tree's nodes below one, opening the
    // inner one with the largest box first.
    struct Pending {
        uint32_t binary, node;
    };
    std::vector<Pending> pending{{0, 0}};
    nodes_.emplace_back();
    cellBoxes_.emplace_back();
    while (!pending.empty()) {
        const Pending p = pending.back();
        pending.pop_back();
        std::vector<uint32_t> lanes{p.binary};
        if (binary[p.binary].count == 0) lanes = {binary[p.binary].first, binary[p.binary].first + 1};
        while (lanes.size() < 4) {
            int open = -1;
            for (size_t l = 0; l < lanes.size(); ++l)
                if (binary[lanes[l]].count == 0 &&
                    (open < 0 || binary[lanes[l]].near.area() > binary[lanes[static_cast<size_t>(open)]].near.area()))
                    open = static_cast<int>(l);
            if (open < 0) break;
            const uint32_t inner = lanes[static_cast<size_t>(open)];
            lanes[static_cast<size_t>(open)] = binary[inner].first;
            lanes.push_back(binary[inner].first + 1);
        }
        Node node{};
        CellBoxes cells{};
        for (size_t l = 0; l < lanes.size(); ++l) {
            const BinaryNode& b = binary[lanes[l]];
            for (int a = 0; a < 3; ++a) {
                node.lo[a][l] = b.near.lo[a], node.hi[a][l] = b.near.hi[a];
                cells.lo[a][l] = b.cells.lo[a], cells.hi[a][l] = b.cells.hi[a];
            }
            node.normalSets[l] = b.normalSets;
            node.span[l] = b.span;
            node.square[l] = b.growth.square;
            node.rest[l] = b.growth.rest;
            node.trim[l] = b.trim;
            if (b.count > 0) {
                node.child[l] = kLeaf | b.count << kFacesShift | blockOf[b.first];
            } else {
                node.child[l] = static_cast<uint32_t>(nodes_.size());
                pending.push_back({lanes[l], node.child[l]});
                nodes_.emplace_back();
                cellBoxes_.emplace_back();
            }
        }
        nodes_[p.node] = node;
        cellBoxes_[p.node] = cells;
    }
}

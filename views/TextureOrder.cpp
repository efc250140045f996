#include "views/TextureOrder.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace texture_order {

namespace {

// Boxes are found near each other through a grid of cells of this side; one covering more cells
// than kMaxCells is treated as a barrier instead.
constexpr float kCell = 256.0f;
constexpr int64_t kMaxCells = 512;
// Depth levels two separated points must lie apart, against the rounding of interpolated depth.
constexpr double kLevelsApart = 8.0;

float gapBetween(float aMin, float aMax, float bMin, float bMax) { return std::max({0.0f, aMin - bMax, bMin - aMax}); }

bool closerThanSeparation(const Item& a, const Item& b) {
    const float gx = gapBetween(a.min.x, a.max.x, b.min.x, b.max.x);
    const float gy = gapBetween(a.min.y, a.max.y, b.min.y, b.max.y);
    const float gz = gapBetween(a.min.z, a.max.z, b.min.z, b.max.z);
    return gx * gx + gy * gy + gz * gz < kSeparation * kSeparation;
}

struct CellRange {
    int64_t lo[3], hi[3];
    int64_t count() const { return (hi[0] - lo[0] + 1) * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1); }
};

// The cells the box widened by half the separation touches; false when there are too many.
bool cellsOf(const Item& item, CellRange& range) {
    const float half = kSeparation * 0.5f;
    for (int a = 0; a < 3; ++a) {
        const float lo = std::floor((item.min[a] - half) / kCell), hi = std::floor((item.max[a] + half) / kCell);
        if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi || hi - lo > static_cast<float>(kMaxCells)) return false;
        range.lo[a] = static_cast<int64_t>(lo);
        range.hi[a] = static_cast<int64_t>(hi);
    }
    return range.count() <= kMaxCells;
}

uint64_t cellKey(int64_t x, int64_t y, int64_t z) {
    auto part = [](int64_t v) { return static_cast<uint64_t>(v) & 0x1fffff; };
    return (part(x) << 42) | (part(y) << 21) | part(z);
}

}  // namespace

std::vector<uint32_t> drawOrder(const std::vector<Item>& items) {
    std::vector<uint32_t> order;
    order.reserve(items.size());
    std::vector<uint32_t> level(items.size(), 0);
    std::unordered_map<uint64_t, std::vector<uint32_t>> cells;
    size_t runStart = 0;
    // A run between barriers: by level, then texture, then place.
    auto endRun = [&](size_t end) {
        const size_t from = order.size();
        for (size_t i = runStart; i < end; ++i) order.push_back(static_cast<uint32_t>(i));
        std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(from), order.end(), [&](uint32_t a, uint32_t b) {
            return level[a] != level[b] ? level[a] < level[b] : items[a].texture < items[b].texture;
        });
        cells.clear();
    };
    for (size_t i = 0; i < items.size(); ++i) {
        CellRange range;
        if (items[i].barrier || !cellsOf(items[i], range)) {
            endRun(i);
            order.push_back(static_cast<uint32_t>(i));
            runStart = i + 1;
            continue;
        }
        // Every earlier item that may meet this one in depth must come first: at a lower level, or
        // at the same level with a texture sorted no later.
        uint32_t l = 0;
        for (int64_t x = range.lo[0]; x <= range.hi[0]; ++x)
            for (int64_t y = range.lo[1]; y <= range.hi[1]; ++y)
                for (int64_t z = range.lo[2]; z <= range.hi[2]; ++z) {
                    auto it = cells.find(cellKey(x, y, z));
                    if (it == cells.end()) continue;
                    for (uint32_t j : it->second)
                        if (closerThanSeparation(items[i], items[j]))
                            l = std::max(l, level[j] + (items[j].texture > items[i].texture ? 1u : 0u));
                }
        level[i] = l;
        for (int64_t x = range.lo[0]; x <= range.hi[0]; ++x)
            for (int64_t y = range.lo[1]; y <= range.hi[1]; ++y)
                for (int64_t z = range.lo[2]; z <= range.hi[2]; ++z) cells[cellKey(x, y, z)].push_back(static_cast<uint32_t>(i));
    }
    endRun(items.size());
    return order;
}

bool depthKeepsApart(const double p[16], int depthBits) {
    // Only a frustum of glFrustum's form looking down -z.
    if (p[3] != 0.0 || p[7] != 0.0 || p[11] != -1.0 || p[15] != 0.0 || p[1] != 0.0 || p[2] != 0.0 ||
        p[4] != 0.0 || p[6] != 0.0 || p[12] != 0.0 || p[13] != 0.0 || p[0] <= 0.0 || p[5] <= 0.0)
        return false;
    const double nearPlane = p[14] / (p[10] - 1.0), farPlane = p[14] / (p[10] + 1.0);
    if (!(nearPlane > 0.0) || !(farPlane > nearPlane) || !std::isfinite(farPlane)) return false;
    // A ray through the view meets the axis at no steeper angle than through a corner.
    const double tx = (1.0 + std::fabs(p[8])) / p[0], ty = (1.0 + std::fabs(p[9])) / p[5];
    const double cosine = 1.0 / std::sqrt(1.0 + tx * tx + ty * ty);
    // Window depth grows slowest at the far plane: n / ((f - n) f) per unit of distance.
    const double apart = kSeparation * cosine * nearPlane / ((farPlane - nearPlane) * farPlane);
    // A level of the buffer, or of the float the depth is interpolated in when that is coarser.
    const double level = std::max(std::ldexp(1.0, -std::clamp(depthBits, 1, 32)), std::ldexp(1.0, -22));
    return depthBits > 0 && apart >= kLevelsApart * level;
}

}  // namespace texture_order

#include "compiler/LightReach.h"

#include <algorithm>
#include <cmath>

namespace {
// A light's reach with room for rounding: reach() allows a radius of r * 1.0001 before its exact
// test, and the cell centres are rounded floats.
constexpr double kRadiusSlack = 1.001;
constexpr double kUnitsSlack = 1.0;

double reachOf(const Light& light) { return static_cast<double>(light.radius) * kRadiusSlack + kUnitsSlack; }

// A light whose reach cannot be bounded (not finite) is kept for every cell; reach() decides.
bool bounded(const Light& light) {
    return std::isfinite(light.radius) && std::isfinite(light.position.x) && std::isfinite(light.position.y) &&
           std::isfinite(light.position.z);
}

// The cells along one axis whose centres lie within [lo, hi], one more on each side, clamped.
bool cellSpan(double lo, double hi, float base, float size, int count, int& first, int& last) {
    const double a = std::floor((lo - base) / size - 0.5) - 1.0;
    const double b = std::ceil((hi - base) / size - 0.5) + 1.0;
    const double from = std::max(a, 0.0), to = std::min(b, static_cast<double>(count) - 1.0);
    if (!(from <= to)) return false;
    first = static_cast<int>(from);
    last = static_cast<int>(to);
    return true;
}
}  // namespace

LightReachTiles::LightReachTiles(const std::vector<Light>& lights, const LightGrid& grid) {
    tilesX_ = (grid.nx + kTileColumns - 1) / kTileColumns;
    tilesY_ = (grid.ny + kTileColumns - 1) / kTileColumns;
    tiles_.resize(static_cast<size_t>(tilesX_) * static_cast<size_t>(tilesY_));
    for (size_t i = 0; i < lights.size(); ++i) {
        const Light& light = lights[i];
        int x0 = 0, x1 = grid.nx - 1, y0 = 0, y1 = grid.ny - 1;
        if (bounded(light)) {
            const double r = reachOf(light);
            if (!cellSpan(light.position.x - r, light.position.x + r, grid.base.x, grid.cellSize, grid.nx, x0, x1) ||
                !cellSpan(light.position.y - r, light.position.y + r, grid.base.y, grid.cellSize, grid.ny, y0, y1))
                continue;
        }
        for (int tx = x0 / kTileColumns; tx <= x1 / kTileColumns; ++tx)
            for (int ty = y0 / kTileColumns; ty <= y1 / kTileColumns; ++ty)
                tiles_[static_cast<size_t>(tx) * tilesY_ + ty].push_back(static_cast<uint32_t>(i));
    }
}

void LightReachTiles::columnLights(const std::vector<Light>& lights, const LightGrid& grid, int x, int y,
                                   std::vector<ColumnLight>& near) const {
    near.clear();
    if (tiles_.empty()) return;
    const double cx = grid.base.x + (x + 0.5) * grid.cellSize, cy = grid.base.y + (y + 0.5) * grid.cellSize;
    for (uint32_t i : tiles_[static_cast<size_t>(x / kTileColumns) * tilesY_ + y / kTileColumns]) {
        const Light& light = lights[i];
        if (!bounded(light)) {
            near.push_back({i, 0, grid.nz - 1});
            continue;
        }
        const double r = reachOf(light);
        const double dx = cx - light.position.x, dy = cy - light.position.y;
        const double across = r * r - (dx * dx + dy * dy);
        if (across < 0.0) continue;  // the whole column lies beyond the reach
        const double up = std::sqrt(across);
        int first = 0, last = 0;
        if (cellSpan(light.position.z - up, light.position.z + up, grid.base.z, grid.cellSize, grid.nz, first, last))
            near.push_back({i, first, last});
    }
}

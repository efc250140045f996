#pragma once
#include <cstdint>
#include <vector>
#include "compiler/LightingWorkspace.h"

// Which lights can reach which cells of the light grid, so a cell looks only at those. A light is
// left out of a cell only when the cell's centre lies clearly beyond its radius (room is kept for
// rounding), so the lit grid is the same as when every cell looks at every light.
struct ColumnLight {
    uint32_t index;       // into the light list
    int firstZ, lastZ;    // the cells of the column within reach
};

class LightReachTiles {
public:
    LightReachTiles(const std::vector<Light>& lights, const LightGrid& grid);
    // The lights that may reach some cell of column (x, y), in list order, with their z spans, into
    // `near` (its old contents dropped; a caller asking for many columns keeps its room).
    void columnLights(const std::vector<Light>& lights, const LightGrid& grid, int x, int y,
                      std::vector<ColumnLight>& near) const;

private:
    static constexpr int kTileColumns = 8;  // tiles of 8 x 8 columns
    int tilesX_ = 0, tilesY_ = 0;
    std::vector<std::vector<uint32_t>> tiles_;
};

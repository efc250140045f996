/*
 * Logs percentages from the grid's x and y counts between the two optional hooks; with nx 4 the
 * slices report 0, 25, 50 and 75, not 100.
 */
#include "compiler/Visibility.h"

bool run_visibility(const VoxelGrid& grid, CompileLog& log, const std::function<void()>& openWindow,
                    const std::function<void()>& closeWindow) {
    if (openWindow) openWindow();
    const int nx = grid.shape.nx, ny = grid.shape.ny;
    for (int x = 0; x < nx; ++x) {
        log_progress(log, "%f complete", 100.0 * x / nx);
        for (int y = 0; y < ny; ++y) log_progress(log, "------%f complete", 100.0 * y / ny);
    }
    if (closeWindow) closeWindow();
    return true;
}

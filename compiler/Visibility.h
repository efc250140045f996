#pragma once
#include <functional>
#include "compiler/CompileLog.h"
#include "compiler/VoxelGrid.h"

// The visibility pass over the voxel grid: its progress lines, once per x slice and once per y
// column within it. The per-cell lists are not built (nothing reads them). The optional hooks
// open and close the editor's VIS window around the pass.
bool run_visibility(const VoxelGrid& grid, CompileLog& log, const std::function<void()>& openWindow = {},
                    const std::function<void()>& closeWindow = {});

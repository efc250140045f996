/*
 * Runs the visibility pass on a voxel grid given only its dimensions, and checks the progress
 * lines it logs and that its open and close callbacks run in that order, even with no cells.
 */
#include <gtest/gtest.h>

#include "compiler/Visibility.h"

namespace {

std::vector<std::string> visLines(int nx, int ny, std::vector<std::string>* hooks = nullptr) {
    VoxelGrid grid;
    grid.shape.nx = nx;
    grid.shape.ny = ny;
    grid.shape.nz = 2;
    std::vector<std::string> lines;
    // Keeps the part before " @ "; without that mark find returns npos and the whole line is kept.
    CompileLog log([&](const std::string& l) { lines.push_back(l.substr(0, l.find(" @ "))); });
    std::function<void()> open, close;
    if (hooks) {
        open = [hooks] { hooks->push_back("open"); };
        close = [hooks] { hooks->push_back("close"); };
    }
    EXPECT_TRUE(run_visibility(grid, log, open, close));
    return lines;
}

TEST(Visibility, ProgressOncePerSliceAndColumn) {
    std::vector<std::string> expected = {"0.000000 complete",  "------0.000000 complete", "------50.000000 complete",
                                         "50.000000 complete", "------0.000000 complete", "------50.000000 complete"};
    EXPECT_EQ(visLines(2, 2), expected);
    EXPECT_EQ(visLines(3, 1).size(), 6u);
    // Index 2 is the second x slice, at 1/3; a 2 by 2 grid could not show which axis is the outer
    // one.
    EXPECT_EQ(visLines(3, 1)[2], "33.333333 complete");
}

TEST(Visibility, EmptyGridLogsNothingButStillOpensAndClosesTheWindow) {
    std::vector<std::string> hooks;
    EXPECT_TRUE(visLines(0, 0, &hooks).empty());
    EXPECT_EQ(hooks, (std::vector<std::string>{"open", "close"}));
}

}  // namespace

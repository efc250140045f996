/*
 * Builds voxel grids from generated maps and checks which faces the cells list, the text written
 * for them and the errors logged. Voxels runs the steps in the order they depend on: faces are
 * numbered first, since both the file and the checks name faces by number, and the grid is filled
 * only if it could be built. The tests then compare the lists in memory with fixed answers or with
 * the written file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "compiler/FaceNumbering.h"
#include "compiler/VoxelGrid.h"
#include "tests/compiler/CompileTestFiles.h"
#include "tests/compiler/MapGenerator.h"
#include "tests/support/TempFolder.h"

namespace {

struct Voxels {
    MapDocument doc;
    VoxelGrid grid;
    std::vector<std::string> errors;
    // Only the second callback is set, and it collects the errors. It captures this, so a copied
    // Voxels would still report into the one it was copied from.
    CompileLog log{{}, [this](const std::string& l) { errors.push_back(l); }};
    bool built = false, filled = false;
    explicit Voxels(MapDocument d) : doc(std::move(d)) {
        number_faces(doc);
        built = build_voxel_grid(grid, doc, kVoxelCellSize, kVoxelMargin, log);
        if (built) filled = fill_voxel_grid(grid, doc, log);
    }
    std::string written(unsigned threads = 1) {
        const testsupport::TempFolder folder;
        const std::string path = folder.file("voxels.prt");
        EXPECT_TRUE(write_voxel_grid(grid, path, log, nullptr, threads));
        return testmap::readFile(path);
    }
    std::vector<int> numbersIn(int x, int y, int z) const {
        std::vector<int> n;
        for (const Face* f : grid.cellFaces(x, y, z)) n.push_back(f->faceNumber);
        return n;
    }
};

using testmap::worldWith;

TEST(VoxelGrid, SmallMapIsOneCellListingEveryFace) {
    Voxels v(worldWith({testmap::box({0, 0, 0}, {64, 64, 64}), testmap::box({100, 0, 0}, {150, 50, 50})}));
    ASSERT_TRUE(v.filled);
    std::string text = v.written();
    // The boxes start at 0 and the grid 11.5 lower, so its one 200-unit cell reaches 188.5, past
    // the largest coordinate, 150. Two boxes of six faces give numbers 0 to 11.
    std::string expected = "VOX: 1 1 1\r\nMIN: -11.500000 -11.500000 -11.500000\r\nSIZE: 200.000000\r\nN: 12\r\n";
    for (int i = 0; i < 12; ++i) expected += std::to_string(i) + "\r\n";
    EXPECT_EQ(text, expected);
    EXPECT_TRUE(v.errors.empty());
}

TEST(VoxelGrid, BoundaryFacesAreListedInBothCells) {
    // Origin -11.5: the first cell boundary on x is at 188.5.
    struct Case {
        const char* what;
        float faceX;  // x of the +x face of a box starting at x = 0
        std::vector<int> cells;  // x cells holding that face
    } cases[] = {
        {"on the boundary", 188.5f, {0, 1}},
        {"within 0.1 below the boundary", 188.45f, {0, 1}},
        {"well below the boundary", 150.0f, {0}},
        {"well above the boundary", 250.0f, {1}},
    };
    for (const Case& c : cases) {
        // The second box, out to x = 510, keeps the grid several cells wide in each case; without
        // it a face at 150 would leave only one x cell to search.
        Voxels v(worldWith({testmap::box({0, 0, 0}, {c.faceX, 64, 64}), testmap::box({500, 0, 0}, {510, 10, 10})}));
        ASSERT_TRUE(v.filled);
        // Stays -1 if no +x face turns up, a number no cell lists, so the comparison below then
        // fails.
        int number = -1;
        for (const Face& f : v.doc.entities[0].brushes[0].faces)
            if (f.normal.x > 0.99f) number = f.faceNumber;
        std::vector<int> found;
        for (int x = 0; x < v.grid.shape.nx; ++x) {
            auto n = v.numbersIn(x, 0, 0);
            if (std::find(n.begin(), n.end(), number) != n.end()) found.push_back(x);
        }
        EXPECT_EQ(found, c.cells) << c.what;
    }
}

// On one thread and on several, the text made in runs of cells as well: a map of many runs.
TEST(VoxelGrid, CellsListFacesInDocumentOrderAndTheFileFollowsXYZ) {
    MapDocument doc = testmap::rooms(400, 3);
    Voxels v(doc);
    ASSERT_TRUE(v.filled);
    ASSERT_GT(v.grid.shape.cellCount(), size_t{3 * 128});
    for (unsigned threads : {1u, 8u}) {
        std::istringstream in(v.written(threads));
        std::string line;
        std::getline(in, line);
        int nx, ny, nz;
        ASSERT_EQ(std::sscanf(line.c_str(), "VOX: %d %d %d", &nx, &ny, &nz), 3);
        EXPECT_EQ(nx, v.grid.shape.nx);
        std::getline(in, line);
        // Passes over the MIN and SIZE lines. Lines keep their "\r", as getline strips only the
        // "\n".
        std::getline(in, line);
        for (int x = 0; x < nx; ++x)
            for (int y = 0; y < ny; ++y)
                for (int z = 0; z < nz; ++z) {
                    std::getline(in, line);
                    std::vector<int> expected = v.numbersIn(x, y, z);
                    ASSERT_EQ(line, "N: " + std::to_string(expected.size()) + "\r") << "threads " << threads;
                    // Starting below 0 lets face 0 pass; after that numbers must strictly rise,
                    // which proves document order and rules out a face listed twice in one cell.
                    int previous = -1;
                    for (int number : expected) {
                        std::getline(in, line);
                        ASSERT_EQ(line, std::to_string(number) + "\r") << "threads " << threads;
                        EXPECT_GT(number, previous);
                        previous = number;
                    }
                }
        // Nothing may follow the last cell, so extra cells or faces at the end fail here.
        EXPECT_FALSE(std::getline(in, line));
    }
}

TEST(VoxelGrid, DegenerateFaceIsReportedAndLeftOut) {
    MapDocument doc = worldWith({testmap::box({0, 0, 0}, {64, 64, 64})});
    Face& f = doc.entities[0].brushes[0].faces[2];
    f.points = {{10, 10, 5000}, {20, 20, 5000}};  // far above every cell
    Voxels v(doc);
    ASSERT_TRUE(v.filled);
    // Three lines about the face and one for each of its two points. The face is third in the only
    // box, hence number 2.
    ASSERT_EQ(v.errors.size(), 5u);
    EXPECT_EQ(v.errors[0], "Poligon PRT'de hata: 2");
    EXPECT_EQ(v.errors[2], "Nverts: 2");
    EXPECT_EQ(v.errors[3], "V: 10.000000 10.000000 5000.000000");
}

TEST(VoxelGrid, EmptyAndOversizedMaps) {
    // Braces matter here: with parentheses this would declare a function. A map without brushes
    // must still fill and write a header of zero cells.
    Voxels empty{MapDocument()};
    EXPECT_TRUE(empty.filled);
    EXPECT_EQ(empty.written().substr(0, 13), "VOX: 0 0 0\r\nM");

    // The boxes lie 2e8 apart on each axis, about a million 200-unit cells each way or 1e18 in
    // all, so building must fail with an error and filling is not tried.
    Voxels huge(worldWith({testmap::box({-1e8f, -1e8f, -1e8f}, {-1e8f + 64, -1e8f + 64, -1e8f + 64}),
                           testmap::box({1e8f - 64, 1e8f - 64, 1e8f - 64}, {1e8f, 1e8f, 1e8f})}));
    EXPECT_FALSE(huge.built);
    ASSERT_FALSE(huge.errors.empty());
    EXPECT_EQ(huge.errors[0], "Failed MEM");

    CompileLog log;
    EXPECT_FALSE(write_voxel_grid(empty.grid, "/nonexistent-dir/x.prt", log));
}

}  // namespace

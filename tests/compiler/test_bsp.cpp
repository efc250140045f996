/*
 * Checks the placeholder writer by the exact bytes it leaves on disk and by the error it logs, and
 * the face numbering by the document it changes in place. The numbering test builds a map in
 * memory, spoils the face data, calls number_faces, then walks entities, brushes and faces in
 * nested order to compare each face with a running counter.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "compiler/BspStage.h"
#include "compiler/FaceNumbering.h"
#include "tests/compiler/CompileTestFiles.h"
#include "tests/compiler/MapGenerator.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(BspPart, FixedThreeLinesAndARefusalThatNamesThePath) {
    const testsupport::TempFolder folder;
    const std::string path = folder.file("level.bsp");
    CompileLog log;
    ASSERT_TRUE(write_bsp_placeholder(path, log));
    EXPECT_EQ(testmap::readFile(path), "Node: -1\r\n-1 has_no_back\r\n-1 has_no_front\r\n");

    std::vector<std::string> errors;
    // Comparing the whole vector below also fails on a second error line, not just on different
    // wording.
    CompileLog failing({}, [&](const std::string& l) { errors.push_back(l); });
    EXPECT_FALSE(write_bsp_placeholder("/nonexistent-dir/x.bsp", failing));
    EXPECT_EQ(errors, std::vector<std::string>{"Dosya acilamadi: /nonexistent-dir/x.bsp"});
}

Patch flatPatch() {
    Patch p;
    p.rows = p.columns = 3;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            PatchPoint pt;
            pt.setPosition({c * 32.0f, r * 32.0f, 500.0f});
            p.points.push_back(pt);
        }
    return p;
}

TEST(FaceNumbering, RunsOverTheWholeDocumentAndRefreshesFaceData) {
    // Enough brushes for several runs of the threaded walk; numbers must not depend on the threads.
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        MapDocument doc;
        Entity world = testmap::entityOf("worldspawn");
        world.brushes = {testmap::box({0, 0, 0}, {64, 64, 64}), testmap::box({100, 0, 0}, {110, 10, 10})};
        for (int i = 0; i < 300; ++i)
            world.brushes.push_back(testmap::box({i * 20.0f, 200, 0}, {i * 20.0f + 8, 208, 8}));
        Entity door = testmap::entityOf("func_door");
        door.brushes = {testmap::box({0, 0, 100}, {8, 8, 108})};
        door.patches = {flatPatch()};
        doc.entities = {world, testmap::entityOf("isik_lamba"), door};
        for (Entity& e : doc.entities)
            for (Brush& b : e.brushes)
                for (Face& f : b.faces) {
                    // Stale values go in first, so the checks below can't pass on what the boxes
                    // were built with.
                    f.groupVisited = 1;
                    f.bounds = Bounds();
                    f.dominant = -1;
                }
        // Two boxes in the world and one in the door give 3 * 6 = 18 faces, and the 300 small
        // boxes add 1800; the patch and the brushless entity add none.
        EXPECT_EQ(number_faces(doc, threads), 18 + 6 * 300);
        int expected = 0;
        for (const Entity& e : doc.entities)
            for (const Brush& b : e.brushes)
                for (const Face& f : b.faces) {
                    // Numbers start at 0 and don't restart per brush or entity: the door's first
                    // face, after 302 world boxes, is 1812.
                    EXPECT_EQ(f.faceNumber, expected++);
                    EXPECT_EQ(f.groupVisited, 0);
                    EXPECT_EQ(f.dominant, f.dominantAxis());
                    for (const Vector3& p : f.points)
                        for (int a = 0; a < 3; ++a) {
                            // Bounds must contain every point, but a box that is too large would
                            // pass too.
                            EXPECT_GE(p[a], f.bounds.min[a]);
                            EXPECT_LE(p[a], f.bounds.max[a]);
                        }
                }
        // The patch is tessellated at 3 steps per piece: a 4 x 4 vertex grid, 18 triangles.
        const Patch& p = doc.entities[2].patches[0];
        EXPECT_EQ(p.mesh.triangles.size(), 18u);
        EXPECT_FLOAT_EQ(p.bounds.max.x, 64.0f);
    }
}

}  // namespace

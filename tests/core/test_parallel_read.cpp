// Brushes are built on all cores after the file is read; a read brush by brush is the oracle.
#include <gtest/gtest.h>

#include <cstdio>

#include "Fixtures.h"
#include "core/MapDocument.h"
#include "core/Random.h"
#include "tests/support/ConsoleCapture.h"

namespace {

// Entities with many brushes of both face-line forms, slanted ones among them, and patches and
// meshes in between, so colours of all three kinds are drawn in an interleaved order.
std::string mixedMap() {
    std::string text;
    char line[256];
    for (int e = 0; e < 4; ++e) {
        text += e == 0 ? "{\n\"classname\" \"worldspawn\"\n" : "{\n\"classname\" \"func_group\"\n";
        for (int i = 0; i < 700; ++i) {
            // Brushes are 64 units wide on a grid of 80, thirty to a row, so neighbours never
            // touch. For e = 1, i = 31 the corner is (3080, 80) and h is 40. A row ends 2384 units
            // from its start, short of the 3000 between entities.
            const int x = (i % 30) * 80 + e * 3000, y = (i / 30) * 80, h = 16 + (i % 7) * 8;
            text += "{\n";
            // In order: top, bottom, low y, high y, low x, high x. The points are wound so that
            // (p2 - p0) x (p1 - p0) points out of the box; for the top that is (64, 0, 0) x (0,
            // 64, 0), straight up.
            const int p[6][9] = {{x, y, h, x, y + 64, h, x + 64, y, h},   {x, y, 0, x + 64, y, 0, x, y + 64, 0},
                                 {x, y, 0, x, y, h, x + 64, y, 0},        {x, y + 64, 0, x + 64, y + 64, 0, x, y + 64, h},
                                 {x, y, 0, x, y + 64, 0, x, y, h},        {x + 64, y, 0, x + 64, y, h, x + 64, y + 64, 0}};
            for (int f = 0; f < 6; ++f) {
                std::snprintf(line, sizeof line, "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) ", p[f][0], p[f][1], p[f][2],
                              p[f][3], p[f][4], p[f][5], p[f][6], p[f][7], p[f][8]);
                text += line;
                // Switching on i + f mixes the two line forms inside each brush and makes
                // neighbouring brushes start with different ones.
                text += (i + f) % 2 ? "duvar/tas [ 1 0 0 0 ] [ 0 -1 0 0 ] 15 1 1 0 \"\"\n" : "zemin/cim 4 8 30 0.5 2\n";
            }
            // A seventh face on every third brush. It falls from full height at x + 40 to half
            // height at x + 64, so with h = 16 the far edge of the top drops to 8.
            if (i % 3 == 0)  // a slanted cut through the top corner
                text += "( " + std::to_string(x + 40) + " " + std::to_string(y) + " " + std::to_string(h) + " ) ( " +
                        std::to_string(x + 40) + " " + std::to_string(y + 64) + " " + std::to_string(h) + " ) ( " +
                        std::to_string(x + 64) + " " + std::to_string(y) + " " + std::to_string(h / 2) +
                        " ) kesik 0 0 0 1 1\n";
            text += "}\n";
            // The steps 97 and 131 put 8 patches and 6 meshes into each entity at uneven
            // distances; brush 0 is followed by one of each.
            if (i % 97 == 0) text += kPatchBlock;
            if (i % 131 == 0) text += kMeshBlock;
        }
        text += "}\n";
    }
    return text;
}

// Every brush, face, patch and mesh of the two documents the same, display colours included.
void expectSameDocuments(const MapDocument& serial, const MapDocument& parallel) {
    // Equal text is only the first check; the loops then compare the loaded members directly.
    // Sizes are asserted before each loop because both sides are indexed by the serial one. A
    // fatal failure here leaves this helper only, and the calling test goes on.
    ASSERT_EQ(parallel.saveToText(), serial.saveToText());
    ASSERT_EQ(parallel.entities.size(), serial.entities.size());
    for (size_t e = 0; e < serial.entities.size(); ++e) {
        const Entity &a = serial.entities[e], &b = parallel.entities[e];
        ASSERT_EQ(b.brushes.size(), a.brushes.size());
        for (size_t i = 0; i < a.brushes.size(); ++i) {
            EXPECT_EQ(b.brushes[i].colour, a.brushes[i].colour) << e << "/" << i;
            ASSERT_EQ(b.brushes[i].faces.size(), a.brushes[i].faces.size());
            for (size_t f = 0; f < a.brushes[i].faces.size(); ++f) {
                EXPECT_EQ(b.brushes[i].faces[f].points, a.brushes[i].faces[f].points);
                EXPECT_EQ(b.brushes[i].faces[f].uAxis, a.brushes[i].faces[f].uAxis);
            }
            EXPECT_EQ(b.brushes[i].bounds.min, a.brushes[i].bounds.min);
        }
        ASSERT_EQ(b.patches.size(), a.patches.size());
        for (size_t i = 0; i < a.patches.size(); ++i) EXPECT_EQ(b.patches[i].colour, a.patches[i].colour);
        ASSERT_EQ(b.meshes.size(), a.meshes.size());
        for (size_t i = 0; i < a.meshes.size(); ++i) EXPECT_EQ(b.meshes[i].colour, a.meshes[i].colour);
    }
}

TEST(ParallelRead, DocumentIsTheSameAsABrushByBrushRead) {
    const std::string text = mixedMap();
    MapDocument serial, parallel;
    // Loading draws display colours from the shared random source, so it is seeded alike before
    // each load. A parallel read that drew them in another order would then show up as different
    // colours.
    seedRandom(99);
    ASSERT_TRUE(serial.loadFromText(text, nullptr, 1));
    seedRandom(99);
    ASSERT_TRUE(parallel.loadFromText(text, nullptr, 8));
    expectSameDocuments(serial, parallel);
    size_t brushes = 0;
    for (const Entity& e : serial.entities) brushes += e.brushes.size();
    // Four entities of 700 brushes. Without this, two documents that had lost the same brushes
    // would still pass as equal.
    EXPECT_EQ(brushes, 2800u);
}

// Face lines are parsed ahead on all cores, found again by where they start; text laid out in
// every way the reading pass meets must read the same, console lines and their order included.
TEST(ParallelRead, OddlyLaidOutTextReadsTheSame) {
    const char* face = "( 0 0 64 ) ( 0 64 64 ) ( 64 0 64 ) tas 0 0 0 1 1\n"
                       "( 0 0 0 ) ( 64 0 0 ) ( 0 64 0 ) tas 0 0 0 1 1\n"
                       "( 0 0 0 ) ( 0 0 64 ) ( 64 0 0 ) tas 0 0 0 1 1\n"
                       "( 0 64 0 ) ( 64 64 0 ) ( 0 64 64 ) tas 0 0 0 1 1\n"
                       "( 0 0 0 ) ( 0 64 0 ) ( 0 0 64 ) tas 0 0 0 1 1\n"
                       "( 64 0 0 ) ( 64 0 64 ) ( 64 64 0 ) tas 0 0 0 1 1\n";
    // A whole 64-unit cube. Cases that use box.substr(2) drop its opening brace and newline, so
    // the lines they put in front belong to the same brush as the six sound faces.
    const std::string box = std::string("{\n") + face + "}\n";
    // The block is repeated until the text is long enough and the ending is added once. An ending
    // therefore closes the entity, or in the last case breaks off inside a brush.
    const struct {
        const char* name;
        std::string block;
        const char* ending;  // after the last repeat
        bool kept = true;    // the entity is whole and kept
    } cases[] = {
        {"face line on the opening line", std::string("{ ") + face + "}\n", "}\n"},
        {"blanks, tabs, CRLF and comments",
         "{\r\n\t// kenar\r\n   \r\n\t( 0 0 64 ) ( 0 64 64 ) ( 64 0 64 ) tas 0 0 0 1 1\r\n"
         "  ( 0 0 0 ) ( 64 0 0 ) ( 0 64 0 ) tas 0 0 0 1 1 // sonra\r\n" + box.substr(2) + "\r\n",
         "}\n"},
        {"lines in no known form and names cut",
         "{\n( 0 0 0 ) ( 1 1 ) ( 2 2 2 ) tas 0 0 0 1 1\n(( bozuk\n( 0 0 64 ) ( 0 64 64 ) ( 64 0 64 ) " +
             std::string(80, 'n') + " 0 0 0 1 1\n" + box.substr(2),
         "}\n"},
        {"patches and meshes between", box + kPatchBlock + box + kMeshBlock, "}\n"},
        {"coordinates out of range", box + "{\n( 0 0 9e9 ) ( 0 64 64 ) ( 64 0 64 ) tas 0 0 0 1 1\n}\n", "}\n"},
        {"brush left open", box + "{\n( 0 0 64 ) ( 0 64 64 ) ( 64 0 64 ) tas 0 0 0 1 1\n{\n" + face + "}\n", "}\n"},
        {"text ends on a face line", box, "{\n( 0 0 64 ) ( 0 64 64 ) ( 64 0 64 ) tas 0 0 0 1 1", false},
    };
    for (const auto& c : cases) {
        // The entity is opened once here, so all the repeats land in entities[0].
        std::string text = "{\n\"classname\" \"worldspawn\"\n";
        while (text.size() < 1200 * 1024) text += c.block;  // past the size where lines are parsed ahead
        text += c.ending;
        MapDocument serial, parallel;
        MapLoadResult serialResult, parallelResult;
        std::string serialConsole, parallelConsole;
        {
            // Each load has its own capture and scope, so its lines stay apart from the other's;
            // the text is copied out before the capture is destroyed.
            testsupport::ConsoleCapture console;
            seedRandom(7);
            // The returned flag is not required to be true, as some texts end in a problem on
            // purpose. What matters is that both loads report the same one.
            serial.loadFromText(text, &serialResult, 1);
            serialConsole = console.text;
        }
        {
            testsupport::ConsoleCapture console;
            seedRandom(7);
            parallel.loadFromText(text, &parallelResult, 8);
            parallelConsole = console.text;
        }
        // Adds the case name to the failures below, including those raised inside
        // expectSameDocuments.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parallelResult.status, serialResult.status);
        EXPECT_EQ(parallelResult.problem, serialResult.problem);
        EXPECT_EQ(parallelResult.line, serialResult.line);
        EXPECT_EQ(parallelConsole, serialConsole);
        expectSameDocuments(serial, parallel);
        if (c.kept) {
            ASSERT_FALSE(serial.entities.empty());
            // Shows that the long text really was read, as two nearly empty documents would also
            // compare equal. A plain box block is 287 bytes, so that case alone holds more than
            // 4000 brushes.
            EXPECT_GT(serial.entities[0].brushes.size(), 1000u);
        } else {
            // The truncated text must be reported as such, and the documents it left behind have
            // already been compared above.
            EXPECT_EQ(serialResult.problem, MapLoadResult::Problem::EndsInsideEntity);
        }
    }
}

}  // namespace

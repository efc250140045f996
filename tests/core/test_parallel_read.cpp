// Brushes are built on all cores after the file is read; a read brush by brush is the oracle.
#include <gtest/gtest.h>

#include <cstdio>

#include "Fixtures.h"
#include "core/MapDocument.h"
#include "core/Random.h"

namespace {

// Entities with many brushes of both face-line forms, slanted ones among them, and patches and
// meshes in between, so colours of all three kinds are drawn in an interleaved order.
std::string mixedMap() {
    std::string text;
    char line[256];
    for (int e = 0; e < 4; ++e) {
        text += e == 0 ? "{\n\"classname\" \"worldspawn\"\n" : "{\n\"classname\" \"func_group\"\n";
        for (int i = 0; i < 700; ++i) {
            const int x = (i % 30) * 80 + e * 3000, y = (i / 30) * 80, h = 16 + (i % 7) * 8;
            text += "{\n";
            const int p[6][9] = {{x, y, h, x, y + 64, h, x + 64, y, h},   {x, y, 0, x + 64, y, 0, x, y + 64, 0},
                                 {x, y, 0, x, y, h, x + 64, y, 0},        {x, y + 64, 0, x + 64, y + 64, 0, x, y + 64, h},
                                 {x, y, 0, x, y + 64, 0, x, y, h},        {x + 64, y, 0, x + 64, y, h, x + 64, y + 64, 0}};
            for (int f = 0; f < 6; ++f) {
                std::snprintf(line, sizeof line, "( %d %d %d ) ( %d %d %d ) ( %d %d %d ) ", p[f][0], p[f][1], p[f][2],
                              p[f][3], p[f][4], p[f][5], p[f][6], p[f][7], p[f][8]);
                text += line;
                text += (i + f) % 2 ? "duvar/tas [ 1 0 0 0 ] [ 0 -1 0 0 ] 15 1 1 0 \"\"\n" : "zemin/cim 4 8 30 0.5 2\n";
            }
            if (i % 3 == 0)  // a slanted cut through the top corner
                text += "( " + std::to_string(x + 40) + " " + std::to_string(y) + " " + std::to_string(h) + " ) ( " +
                        std::to_string(x + 40) + " " + std::to_string(y + 64) + " " + std::to_string(h) + " ) ( " +
                        std::to_string(x + 64) + " " + std::to_string(y) + " " + std::to_string(h / 2) +
                        " ) kesik 0 0 0 1 1\n";
            text += "}\n";
            if (i % 97 == 0) text += kPatchBlock;
            if (i % 131 == 0) text += kMeshBlock;
        }
        text += "}\n";
    }
    return text;
}

TEST(ParallelRead, DocumentIsTheSameAsABrushByBrushRead) {
    const std::string text = mixedMap();
    MapDocument serial, parallel;
    seedRandom(99);
    ASSERT_TRUE(serial.loadFromText(text, nullptr, 1));
    seedRandom(99);
    ASSERT_TRUE(parallel.loadFromText(text, nullptr, 8));
    ASSERT_EQ(parallel.saveToText(), serial.saveToText());
    ASSERT_EQ(parallel.entities.size(), serial.entities.size());
    size_t brushes = 0;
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
        brushes += a.brushes.size();
        ASSERT_EQ(b.patches.size(), a.patches.size());
        for (size_t i = 0; i < a.patches.size(); ++i) EXPECT_EQ(b.patches[i].colour, a.patches[i].colour);
        ASSERT_EQ(b.meshes.size(), a.meshes.size());
        for (size_t i = 0; i < a.meshes.size(); ++i) EXPECT_EQ(b.meshes[i].colour, a.meshes[i].colour);
    }
    EXPECT_EQ(brushes, 2800u);
}

}  // namespace

// Patches cannot make a map take unbounded memory: control points must carry their numbers, and
// the document's tessellated triangles stay within a budget. The tests count triangles, not time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Fixtures.h"
#include "tests/support/ConsoleCapture.h"
#include "core/MapDocument.h"
#include "core/MapFile.h"

namespace {

using testsupport::ConsoleCapture;
// How often a text holds a phrase.
size_t occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

// A patch of size x size control points; point text from the callback.
std::string patchBlock(int size, const std::function<std::string(int, int)>& point) {
    std::string text = "{\npatchDef2\n{\nduvar/tas\n( " + std::to_string(size) + " " + std::to_string(size) +
                       " 0 0 0 )\n(\n";
    for (int r = 0; r < size; ++r) {
        text += "( ";
        for (int k = 0; k < size; ++k) text += point(r, k) + " ";
        text += ")\n";
    }
    return text + ")\n}\n}\n";
}

std::string worldOf(const std::string& blocks) { return "{\n\"classname\" \"worldspawn\"\n" + blocks + "}\n"; }

std::string validPoint(int r, int k) {
    return "( " + std::to_string(8 * k) + " " + std::to_string(8 * r) + " 0 0 0 )";
}

uint64_t tessellatedTriangles(const MapDocument& doc) {
    uint64_t n = 0;
    for (const Entity& e : doc.entities)
        for (const Patch& p : e.patches) n += p.mesh.triangles.size();
    return n;
}

TEST(PatchBudget, ControlPointsWithoutTheirFiveNumbersRefuseThePatch) {
    const struct {
        const char* name;
        std::string point;
    } cases[] = {
        {"empty brackets", "()"},
        {"padded empty brackets", "(           )"},
        {"three numbers", "( 1 2 3 )"},
        {"four numbers", "( 1 2 3 4    )"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string blocks;
        for (int i = 0; i < 50; ++i) blocks += patchBlock(65, [&](int, int) { return c.point; });
        blocks += patchBlock(3, validPoint);  // a sound patch after them still arrives
        ConsoleCapture console;
        MapDocument doc;
        ASSERT_TRUE(doc.loadFromText(worldOf(blocks)));
        ASSERT_EQ(doc.world().patches.size(), 1u);
        EXPECT_EQ(doc.world().patches[0].rows, 3);
        EXPECT_EQ(occurrences(console.text, "refused"), 50u) << console.text.substr(0, 400);
        doc.retessellatePatches(16, 16);
        EXPECT_EQ(tessellatedTriangles(doc), 2u * 16 * 16) << "only the sound patch is tessellated";
    }
}

TEST(PatchBudget, PatchesPastTheBudgetAreLeftOutBeforeAnyWork) {
    // Six 5 x 5 patches (four pieces each) at density 4: 128 triangles apiece.
    std::string blocks;
    for (int i = 0; i < 6; ++i) blocks += patchBlock(5, validPoint);
    MapDocument doc;
    ASSERT_TRUE(doc.loadFromText(worldOf(blocks)));
    ConsoleCapture console;
    EXPECT_EQ(doc.dropPatchesOverBudget(4, 4, 500), 3u);
    EXPECT_EQ(occurrences(console.text, "patch not loaded"), 3u) << console.text;
    EXPECT_EQ(occurrences(console.text, "3 patches not loaded"), 1u) << console.text;
    doc.retessellatePatches(4, 4);
    EXPECT_EQ(tessellatedTriangles(doc), 3u * 128u);
    EXPECT_LE(tessellatedTriangles(doc), 500u);
}

TEST(PatchBudget, OpeningLargePatchesAtTheHighestDensityStaysWithinTheBudget) {
    // Twenty patches of 65 x 65 points would make 20 x 524,288 triangles at density 16.
    std::string blocks;
    for (int i = 0; i < 20; ++i) blocks += patchBlock(65, validPoint);
    const auto path = std::filesystem::temp_directory_path() / ("divudire_budget_" + std::to_string(::getpid()) + ".map");
    { std::ofstream(path, std::ios::binary) << worldOf(blocks); }
    ConsoleCapture console;
    MapDocument doc;
    const MapLoadResult result = readMapForEditing(doc, path.string(), 16, 16);
    std::filesystem::remove(path);
    EXPECT_EQ(result.status, MapLoadResult::Status::Partial);
    EXPECT_EQ(result.problem, MapLoadResult::Problem::PatchBudget);
    const uint64_t perPatch = 2ull * 32 * 32 * 16 * 16;
    const size_t kept = doc.world().patches.size();
    EXPECT_EQ(kept, MapDocument::kMaxPatchTriangles / perPatch);
    EXPECT_EQ(result.value, 20u - kept);
    EXPECT_EQ(occurrences(console.text, "patch not loaded"), 20u - kept);
    // One of them tessellated shows the count the budget was kept with is the work done.
    doc.world().patches[0].tessellate(16, 16);
    EXPECT_EQ(doc.world().patches[0].mesh.triangles.size(), perPatch);
}

}  // namespace

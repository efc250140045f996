#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "compiler/CsgPairRunner.h"
#include "compiler/CsgStage.h"
#include "core/BrushGeometry.h"
#include "tests/compiler/CompileTestFiles.h"
#include "tests/compiler/MapGenerator.h"
#include "tests/support/TempFolder.h"

namespace {

using testmap::readFile;

struct LogLines {
    std::vector<std::string> progress, errors;
    CompileLog log{[this](const std::string& l) { progress.push_back(l); },
                   [this](const std::string& l) { errors.push_back(l); }};
};

// The world as the brush dump writes it: every point and normal, in order.
std::string dumpText(const MapDocument& doc) {
    LogLines l;
    const testsupport::TempFolder folder;
    const std::string path = folder.file("dump.brs");
    EXPECT_TRUE(dump_brushes(doc, path, l.log));
    return readFile(path);
}

MapDocument worldOf(std::vector<Brush> brushes, const std::string& cls = "worldspawn") {
    MapDocument doc = testmap::worldWith(std::move(brushes));
    doc.entities[0].setKey("classname", cls);
    mark_world_brushes(doc);
    return doc;
}

float volumeOf(const Brush& b) {
    // Divergence theorem over the face fans.
    float v = 0.0f;
    for (const Face& f : b.faces)
        for (size_t i = 1; i + 1 < f.points.size(); ++i)
            v += dot(f.points[0], cross(f.points[i], f.points[i + 1])) / 6.0f;
    return v;
}

float totalVolume(const std::vector<Brush>& brushes) {
    float v = 0.0f;
    for (const Brush& b : brushes) v += volumeOf(b);
    return v;
}

float totalArea(const std::vector<Brush>& brushes) {
    float a = 0.0f;
    for (const Brush& b : brushes)
        for (const Face& f : b.faces) a += f.area();
    return a;
}

// ---- the plain all-pairs form of the three steps: the oracle for the indexed version ----

void oracleSubtract(std::vector<Brush>& brushes) {
    for (size_t i = 0; i < brushes.size(); ++i) {
        const Brush a = brushes[i];
        if (!a.cutter) continue;
        const size_t end = brushes.size();
        std::vector<Brush> fragments;
        for (size_t j = i + 1; j < end; ++j)
            if (csg_subtract_candidate(a, brushes[j])) csg_subtract(a, brushes[j], fragments);
        for (Brush& f : fragments) brushes.push_back(f);
        for (size_t k = 0; k < brushes.size();) {
            if (brushes[k].faces.empty()) swapRemove(brushes, k);
            else ++k;
        }
    }
}

template <typename Work>
void oraclePairs(std::vector<Brush>& brushes, Work work) {
    for (size_t x = 0; x < brushes.size(); ++x)
        for (size_t y = x; y < brushes.size(); ++y)
            if (csg_neighbours(brushes[x], brushes[y])) work(brushes, x, y);
}

TEST(CsgMarking, WorldFlagsFollowTheExactClassName) {
    struct Case {
        const char* cls;
        uint8_t expected;
    } cases[] = {{"worldspawn", 1}, {"Worldspawn", 0}, {"worldspawn ", 0}, {"func_door", 0}, {"", 0}};
    for (const Case& c : cases) {
        MapDocument doc = worldOf({testmap::box({0, 0, 0}, {64, 64, 64})}, c.cls);
        doc.entities[0].brushes[0].cutter = 1 - c.expected;
        EXPECT_EQ(doc.entities[0].brushes[0].cutter, 1 - c.expected);
        mark_world_brushes(doc);
        EXPECT_EQ(doc.entities[0].brushes[0].cutter, c.expected) << c.cls;
        EXPECT_EQ(doc.entities[0].brushes[0].target, c.expected) << c.cls;
    }
    MapDocument none = worldOf({testmap::box({0, 0, 0}, {64, 64, 64})});
    none.entities[0].keys.clear();
    mark_world_brushes(none);
    EXPECT_EQ(none.entities[0].brushes[0].cutter, 0);
}

TEST(CsgDump, WritesSharedVerticesAndFaceIndicesWithCrLf) {
    MapDocument doc = worldOf({testmap::box({0, 0, 0}, {64, 32, 16})});
    Entity door = testmap::entityOf("func_door");
    door.brushes.push_back(testmap::box({100, 0, 0}, {110, 10, 10}));
    doc.entities.push_back(door);
    std::string text = dumpText(doc);
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
    EXPECT_EQ(text.rfind("\r\n"), text.size() - 2);
    std::string lf;
    for (char c : text)
        if (c != '\r') lf += c;
    EXPECT_EQ(lf.rfind("BRUSHES: 2\nBRUSH: 0\nOWNER: 0\nNumVerts: 8\n", 0), 0u) << lf.substr(0, 80);
    EXPECT_NE(lf.find("BRUSH: 1\nOWNER: 1\nNumVerts: 8\n"), std::string::npos);
    EXPECT_NE(lf.find("V: 64.000000 32.000000 16.000000\n"), std::string::npos);
    EXPECT_NE(lf.find("NumFaces: 6\nN: -1.000000 0.000000 0.000000\nNumVerts: 4\nV: "), std::string::npos);
    // Every face index names one of the eight shared vertices.
    std::istringstream in(lf);
    std::string line;
    int faceIndexLines = 0;
    bool inFaces = false;
    while (std::getline(in, line)) {
        if (line.rfind("NumFaces:", 0) == 0) inFaces = true;
        if (line.rfind("BRUSH:", 0) == 0) inFaces = false;
        if (inFaces && line.rfind("V: ", 0) == 0) {
            int index = std::stoi(line.substr(3));
            EXPECT_GE(index, 0);
            EXPECT_LT(index, 8);
            ++faceIndexLines;
        }
    }
    EXPECT_EQ(faceIndexLines, 2 * 6 * 4);
}

// A prism with many sides: 2 * sides vertices.
Brush prism(int sides) {
    std::vector<PlaneDef> planes;
    for (int i = 0; i < sides; ++i) {
        float a = 2.0f * 3.14159265f * i / sides;
        Vector3 n{std::cos(a), std::sin(a), 0.0f};
        Vector3 p = n * 500.0f;
        Vector3 t{-n.y, n.x, 0.0f};
        PlaneDef d;
        d.p[0] = p;
        d.p[1] = p + Vector3{0, 0, 64};
        d.p[2] = p + t * 64.0f;
        d.normal = planeNormalFromPoints(d.p[0], d.p[1], d.p[2]);
        if (dot(d.normal, n) < 0) {
            std::swap(d.p[1], d.p[2]);
            d.normal = planeNormalFromPoints(d.p[0], d.p[1], d.p[2]);
        }
        planes.push_back(d);
    }
    planes.push_back(testmap::boxPlane(2, 1, {0, 0, 64}, "a"));
    planes.push_back(testmap::boxPlane(2, -1, {0, 0, 0}, "a"));
    Brush b;
    buildBrush(b, planes);
    return b;
}

TEST(CsgDump, EndsAtTheVertexLimitButCsgStillRuns) {
    Brush big = prism(101);  // 202 vertices
    ASSERT_EQ(big.faces.size(), 103u);
    MapDocument doc = worldOf({testmap::box({0, 0, 0}, {8, 8, 8}), big, testmap::box({0, 0, 0}, {8, 8, 8})});
    const testsupport::TempFolder folder;
    const std::string path = folder.file("limit.brs");
    // Brushes dumped on several threads still end the dump at the first that fails, once.
    for (unsigned threads : {1u, 8u}) {
        LogLines l;
        EXPECT_FALSE(dump_brushes(doc, path, l.log, nullptr, threads));
        ASSERT_EQ(l.errors.size(), 1u);
        EXPECT_NE(l.errors[0].find("200 den fazla vertexi var"), std::string::npos);
        std::string text = readFile(path);
        // The first brush is complete; the second stops after its header; the third never appears.
        EXPECT_NE(text.find("BRUSH: 1\r\nOWNER: 0\r\n"), std::string::npos);
        EXPECT_EQ(text.find("BRUSH: 1\r\nOWNER: 0\r\nNumVerts"), std::string::npos);
        EXPECT_EQ(text.find("BRUSH: 2"), std::string::npos);
    }
    csg_subtract_brushes(doc.entities[0].brushes);
    // The prism around the first box is cut into pieces outside it, and the third box (equal to
    // the first) vanishes: nothing after the first brush overlaps it.
    const auto& brushes = doc.entities[0].brushes;
    EXPECT_GT(brushes.size(), 2u);
    for (size_t i = 1; i < brushes.size(); ++i) EXPECT_FALSE(brushesIntersect(brushes[0], brushes[i])) << i;
}

TEST(CsgDump, AFailingBrushPastTheFirstRunEndsTheDumpThere) {
    // Brushes are dumped in runs; the failing one sits in the middle of the second.
    std::vector<Brush> brushes;
    for (int i = 0; i < 150; ++i) brushes.push_back(testmap::box({i * 16.0f, 0, 0}, {i * 16.0f + 8, 8, 8}));
    brushes[90] = prism(101);
    const MapDocument doc = worldOf(brushes);
    const testsupport::TempFolder folder;
    const std::string path = folder.file("runs.brs");
    for (unsigned threads : {1u, 8u}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        LogLines l;
        EXPECT_FALSE(dump_brushes(doc, path, l.log, nullptr, threads));
        ASSERT_EQ(l.errors.size(), 1u);
        const std::string text = readFile(path);
        EXPECT_EQ(text.rfind("BRUSHES: 150\r\n", 0), 0u);
        const size_t last = text.find("BRUSH: 89\r\nOWNER: 0\r\nNumVerts: 8\r\n");
        ASSERT_NE(last, std::string::npos);
        const std::string tail = "BRUSH: 90\r\nOWNER: 0\r\n";
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail);  // nothing after the failing header
    }
}

// Saved through the compile's parts the dump goes in pieces; the file is the same as one written
// whole, complete or ended by an error, on any thread count.
TEST(CsgDump, SavedInPiecesItIsTheSameFile) {
    std::vector<Brush> brushes;
    for (int i = 0; i < 150; ++i) brushes.push_back(testmap::box({i * 16.0f, 0, 0}, {i * 16.0f + 8, 8, 8}));
    const MapDocument complete = worldOf(brushes);
    brushes[100] = prism(101);
    const MapDocument ended = worldOf(brushes);
    const testsupport::TempFolder folder;
    for (const MapDocument* doc : {&complete, &ended}) {
        for (unsigned threads : {1u, 8u}) {
            SCOPED_TRACE(testing::Message() << threads << " threads, " << (doc == &ended ? "ended" : "complete"));
            LogLines whole, inPieces;
            const bool wholeOk = dump_brushes(*doc, folder.file("whole.brs"), whole.log, nullptr, threads);
            LevParts parts;
            const bool piecesOk = dump_brushes(*doc, folder.file("pieces.brs"), inPieces.log, &parts, threads);
            EXPECT_EQ(wholeOk, doc == &complete);
            EXPECT_EQ(piecesOk, wholeOk);
            EXPECT_EQ(inPieces.errors, whole.errors);
            const std::string text = readFile(folder.file("whole.brs"));
            EXPECT_GT(text.size(), 150u * 20u);
            EXPECT_EQ(readFile(folder.file("pieces.brs")), text);
        }
    }
}

TEST(CsgDump, UnwritablePathIsReported) {
    MapDocument doc = worldOf({testmap::box({0, 0, 0}, {8, 8, 8})});
    LogLines l;
    EXPECT_FALSE(dump_brushes(doc, "/nonexistent-dir/x.brs", l.log));
    ASSERT_EQ(l.errors.size(), 1u);
    EXPECT_EQ(l.errors[0], "Couldnt open file: /nonexistent-dir/x.brs\n");
}

TEST(CsgSubtract, LaterBrushLosesTheOverlapAndVolumeIsKept) {
    MapDocument doc = worldOf({testmap::box({0, 0, 0}, {64, 64, 64}), testmap::box({32, 32, 32}, {96, 96, 96})});
    csg_subtract_brushes(doc.entities[0].brushes);
    const auto& brushes = doc.entities[0].brushes;
    // The first brush keeps its volume; the second is split into pieces outside it.
    EXPECT_NEAR(volumeOf(brushes[0]), 64.f * 64 * 64, 1.0f);
    EXPECT_GT(brushes.size(), 2u);
    EXPECT_NEAR(totalVolume(brushes), 64.f * 64 * 64 * 2 - 32.f * 32 * 32, 1.0f);
    for (size_t i = 1; i < brushes.size(); ++i)
        EXPECT_FALSE(brushesIntersect(brushes[0], brushes[i])) << i;
}

TEST(CsgSubtract, CasesOfContainmentAndTouching) {
    struct Case {
        const char* what;
        Vector3 lo0, hi0, lo1, hi1;
        size_t brushes;  // after CSG
        float volume;
    } cases[] = {
        {"inside an earlier brush vanishes", {0, 0, 0}, {64, 64, 64}, {16, 16, 16}, {32, 32, 32}, 1, 64.f * 64 * 64},
        {"containing brush becomes six fragments", {16, 16, 16}, {32, 32, 32}, {0, 0, 0}, {64, 64, 64}, 7,
         64.f * 64 * 64},
        {"touching brushes are not cut", {0, 0, 0}, {64, 64, 64}, {64, 0, 0}, {128, 64, 64}, 2, 2 * 64.f * 64 * 64},
        {"overlap of 0.02 is not cut", {0, 0, 0}, {64, 64, 64}, {63.98f, 0, 0}, {128, 64, 64}, 2,
         64.f * 64 * 64 + 64.02f * 64 * 64},
    };
    for (const Case& c : cases) {
        MapDocument doc = worldOf({testmap::box(c.lo0, c.hi0), testmap::box(c.lo1, c.hi1)});
        csg_subtract_brushes(doc.entities[0].brushes);
        EXPECT_EQ(doc.entities[0].brushes.size(), c.brushes) << c.what;
        EXPECT_NEAR(totalVolume(doc.entities[0].brushes), c.volume, 2.0f) << c.what;
    }
}

TEST(CsgSubtract, OnlyTheWorldOfClassWorldspawnIsCut) {
    MapDocument doc = worldOf({testmap::box({0, 0, 0}, {64, 64, 64}), testmap::box({32, 0, 0}, {96, 64, 64})},
                              "world_of_other_name");
    Entity door = testmap::entityOf("func_door");
    door.brushes = {testmap::box({0, 0, 0}, {64, 64, 64}), testmap::box({32, 0, 0}, {96, 64, 64})};
    doc.entities.push_back(door);
    mark_world_brushes(doc);
    std::string doorBefore = dumpText(doc).substr(dumpText(doc).find("OWNER: 1"));
    run_csg(doc);
    EXPECT_EQ(doc.entities[0].brushes.size(), 2u);
    EXPECT_NEAR(totalVolume(doc.entities[0].brushes), 2 * 64.f * 64 * 64, 1.0f);
    EXPECT_EQ(dumpText(doc).substr(dumpText(doc).find("OWNER: 1")), doorBefore);
}

TEST(CsgBackToBack, CoincidentFacesVanishAndPartialCoverKeepsTheRest) {
    // Same-size neighbours: the shared faces disappear from both.
    MapDocument same = worldOf({testmap::box({0, 0, 0}, {64, 64, 64}), testmap::box({64, 0, 0}, {128, 64, 64})});
    run_csg(same);
    EXPECT_EQ(same.entities[0].brushes[0].faces.size(), 5u);
    EXPECT_EQ(same.entities[0].brushes[1].faces.size(), 5u);
    EXPECT_NEAR(totalArea(same.entities[0].brushes), 10 * 64.f * 64, 1.0f);

    // A small box against a big one: the small face vanishes, the big face keeps a ring of pieces.
    MapDocument part = worldOf({testmap::box({0, 0, 0}, {64, 128, 128}), testmap::box({64, 32, 32}, {96, 64, 64})});
    // Every piece of the big face keeps its texture, names longer than a short string holds included.
    TextureInfo bigTexture;
    bigTexture.texturePath = "textures/walls/a_rather_long_path.tga";
    bigTexture.textureName = "walls/a_rather_long_name";
    bigTexture.surface = "lite 255 255 255 a long surface text";
    bigTexture.rotation = 15.0f;
    bigTexture.flags = 3;
    for (Face& f : part.entities[0].brushes[0].faces)
        if (f.normal.x > 0.99f) f.texture = bigTexture;
    run_csg(part);
    const auto& b = part.entities[0].brushes;
    EXPECT_EQ(b[1].faces.size(), 5u);
    float bigFaceArea = 0.0f;
    for (const Face& f : b[0].faces) {
        if (f.normal.x <= 0.99f) continue;
        bigFaceArea += f.area();
        EXPECT_EQ(f.texture, bigTexture);
        EXPECT_EQ(f.texCoords, std::vector<TexPair>(f.points.size(), TexPair{1.0f, 1.0f}));
        EXPECT_EQ(f.lightmapCoords.size(), f.points.size());
        EXPECT_EQ(f.detailColours.size(), f.points.size());
    }
    EXPECT_NEAR(bigFaceArea, 128.f * 128 - 32.f * 32, 1.0f);
    // Faces that only meet along an edge are not touched.
    MapDocument apart = worldOf({testmap::box({0, 0, 0}, {64, 64, 64}), testmap::box({64, 64, 0}, {128, 128, 64})});
    run_csg(apart);
    EXPECT_EQ(apart.entities[0].brushes[0].faces.size(), 6u);
    EXPECT_EQ(apart.entities[0].brushes[1].faces.size(), 6u);
}

TEST(CsgTJunctions, NeighbourCornersAreInsertedIntoLongEdges) {
    // Two short boxes on top of one long one: their corners split the long box's top edges.
    MapDocument doc = worldOf({testmap::box({0, 0, 0}, {128, 64, 64}), testmap::box({0, 0, 64}, {64, 64, 128}),
                               testmap::box({64, 0, 64}, {128, 64, 128})});
    run_csg(doc);
    const auto& b = doc.entities[0].brushes;
    auto hasPoint = [](const Face& f, const Vector3& p) {
        for (const Vector3& q : f.points)
            if (manhattan(q, p) < 0.01f) return true;
        return false;
    };
    int split = 0;
    for (const Face& f : b[0].faces) {
        if (std::fabs(f.normal.y) > 0.99f) {
            EXPECT_TRUE(hasPoint(f, {64, f.points[0].y, 64})) << "side face lacks the junction point";
            EXPECT_EQ(f.points.size(), 5u);
            ++split;
        }
    }
    EXPECT_EQ(split, 2);
    for (const Brush& brush : b)
        for (const Face& f : brush.faces) EXPECT_GE(f.points.size(), 3u);
}

// The indexed steps, on one thread and on eight, must give byte-identical results to the
// all-pairs scan.
TEST(CsgOracle, IndexedStepsMatchTheAllPairsScanOnGeneratedMaps) {
    struct Case {
        int brushes;
        unsigned seed;
    } cases[] = {{60, 1}, {250, 2}, {400, 3}};
    for (const Case& c : cases) {
        MapDocument source = testmap::rooms(c.brushes, c.seed);
        mark_world_brushes(source);
        MapDocument plain = source;
        auto& p = plain.entities[0].brushes;
        oracleSubtract(p);
        const std::string subtracted = dumpText(plain);
        oraclePairs(p, csg_remove_pair);
        const std::string backToBack = dumpText(plain);
        oraclePairs(p, csg_fix_pair);
        const std::string fixed = dumpText(plain);
        for (unsigned threads : {1u, 8u}) {
            MapDocument indexed = source;
            auto& a = indexed.entities[0].brushes;
            csg_subtract_brushes(a, threads);
            ASSERT_EQ(dumpText(indexed), subtracted) << "subtraction, seed " << c.seed << ", threads " << threads;
            EXPECT_GT(a.size(), static_cast<size_t>(c.brushes) / 2);
            csg_remove_back_to_back(a, threads);
            ASSERT_EQ(dumpText(indexed), backToBack) << "back-to-back faces, seed " << c.seed << ", threads " << threads;
            csg_fix_t_junctions(a, threads);
            ASSERT_EQ(dumpText(indexed), fixed) << "T-junctions, seed " << c.seed << ", threads " << threads;
            // The whole stage finds the pairs of steps 2 and 3 in the boxes step 1 kept, not afresh.
            MapDocument whole = source;
            run_csg(whole, threads);
            ASSERT_EQ(dumpText(whole), fixed) << "whole stage, seed " << c.seed << ", threads " << threads;
        }
    }
}

// A pile of boxes of every size overlapping many others, some inside others so that a cut leaves
// nothing and a brush from the end moves forward, in shuffled order with faceless, non-cutting and
// uncut brushes: every way the scan's order can depart from the brushes' first order.
MapDocument pileOfBoxes(unsigned seed) {
    std::mt19937 rng(seed);
    auto coord = [&](int range) { return static_cast<float>(static_cast<int>(rng() % range)); };
    std::vector<Brush> brushes;
    for (int i = 0; i < 160; ++i) {
        Vector3 lo{coord(400), coord(400), coord(120)};
        Vector3 size{8 + coord(i % 5 == 0 ? 300 : 60), 8 + coord(i % 5 == 0 ? 300 : 60), 8 + coord(80)};
        brushes.push_back(testmap::box(lo, lo + size));
    }
    brushes.push_back(prism(24));
    std::shuffle(brushes.begin(), brushes.end(), rng);
    MapDocument doc = worldOf(std::move(brushes));
    auto& a = doc.entities[0].brushes;
    a.insert(a.begin() + 5, Brush());
    a.push_back(Brush());
    for (size_t i = 0; i < a.size(); i += 7) a[i].cutter = 0;
    for (size_t i = 3; i < a.size(); i += 11) a[i].target = 0;
    return doc;
}

// Boxes that all overlap one another, more of them than are tried ahead for any one brush.
MapDocument crowdedStack() {
    std::vector<Brush> brushes;
    for (int i = 0; i < 60; ++i) {
        const float s = static_cast<float>(i);
        brushes.push_back(testmap::box({s * 3, s * 2, s}, {200 + s * 2, 180 + s * 3, 150 - s}));
    }
    return worldOf(std::move(brushes));
}

TEST(CsgOracle, ScrambledOrderWithEmptyAndNonCutterBrushesMatches) {
    MapDocument rooms = testmap::rooms(120, 9);
    mark_world_brushes(rooms);
    auto& r = rooms.entities[0].brushes;
    std::mt19937 rng(4);
    std::shuffle(r.begin(), r.end(), rng);
    r.insert(r.begin() + 5, Brush());  // faceless brushes are removed on the way
    r.push_back(Brush());
    for (size_t i = 0; i < r.size(); i += 7) r[i].cutter = 0;
    for (size_t i = 3; i < r.size(); i += 11) r[i].target = 0;
    const MapDocument sources[] = {rooms, pileOfBoxes(5), pileOfBoxes(6), crowdedStack()};
    for (const MapDocument& source : sources) {
        MapDocument plain = source;
        oracleSubtract(plain.entities[0].brushes);
        const std::string expected = dumpText(plain);
        for (unsigned threads : {1u, 8u}) {
            MapDocument indexed = source;
            csg_subtract_brushes(indexed.entities[0].brushes, threads);
            EXPECT_EQ(dumpText(indexed), expected) << "threads " << threads;
        }
    }
}

// The pairs of steps 2 and 3 on the pile: each brush meets dozens of others, so a brush changed
// by one pair is read by many that follow.
TEST(CsgOracle, CrowdedPairsOnEightThreadsMatchOneThread) {
    for (unsigned seed : {5u, 6u}) {
        MapDocument serial = pileOfBoxes(seed);
        run_csg(serial, 1);
        MapDocument parallel = pileOfBoxes(seed);
        run_csg(parallel, 8);
        EXPECT_EQ(dumpText(parallel), dumpText(serial)) << "seed " << seed;
        MapDocument plain = pileOfBoxes(seed);
        auto& p = plain.entities[0].brushes;
        oracleSubtract(p);
        oraclePairs(p, csg_remove_pair);
        oraclePairs(p, csg_fix_pair);
        EXPECT_EQ(dumpText(serial), dumpText(plain)) << "seed " << seed;
    }
}

TEST(CsgBadInput, DegenerateAndNonFiniteBrushesEndWithoutCrash) {
    Brush flat = testmap::box({0, 0, 0}, {64, 64, 64});
    for (Face& f : flat.faces)
        for (Vector3& p : f.points) p.z = 0.0f;  // all faces collapsed onto one plane
    Brush nan = testmap::box({0, 0, 0}, {64, 64, 64});
    nan.faces[0].points[0].x = std::nanf("");
    nan.computeBounds();
    Brush huge = testmap::box({-1e30f, -1e30f, -1e30f}, {1e30f, 1e30f, 1e30f});
    MapDocument doc = worldOf({flat, nan, huge, testmap::box({0, 0, 0}, {32, 32, 32}), prism(150)});
    EXPECT_TRUE(run_csg(doc));
    for (const Brush& b : doc.entities[0].brushes) EXPECT_FALSE(b.faces.empty());
}

// The runner on its own: brushes met by hundreds of pairs next to brushes met once, pairs of a brush
// with itself, on several thread counts. Every brush must see exactly its own pairs, in list order,
// one at a time (the per-brush lists are written without a lock).
TEST(CsgPairRunner, EveryBrushSeesItsPairsInListOrderOnAnyThreadCount) {
    constexpr size_t kBrushes = 300;
    std::mt19937 rng(11);
    std::vector<BrushPair> pairs;
    for (int i = 0; i < 20000; ++i) {
        const uint32_t x = rng() % 4 == 0 ? rng() % 3 : rng() % kBrushes;  // a few hubs
        const uint32_t y = rng() % 10 == 0 ? x : rng() % kBrushes;
        pairs.push_back({std::min(x, y), std::max(x, y)});
    }
    std::vector<std::vector<uint32_t>> expected(kBrushes);
    for (uint32_t k = 0; k < pairs.size(); ++k) {
        expected[pairs[k].x].push_back(k);
        if (pairs[k].y != pairs[k].x) expected[pairs[k].y].push_back(k);
    }
    for (unsigned threads : {1u, 3u, 8u, 16u}) {
        std::vector<std::vector<uint32_t>> seen(kBrushes);
        run_pairs_in_order(pairs, kBrushes, threads, [&](size_t k, unsigned worker) {
            ASSERT_LT(worker, threads);
            seen[pairs[k].x].push_back(static_cast<uint32_t>(k));
            if (pairs[k].y != pairs[k].x) seen[pairs[k].y].push_back(static_cast<uint32_t>(k));
        });
        EXPECT_EQ(seen, expected) << "threads " << threads;
    }
    // A pair that throws ends the run and the error reaches the caller.
    for (unsigned threads : {1u, 8u}) {
        EXPECT_THROW(run_pairs_in_order(pairs, kBrushes, threads,
                                        [&](size_t k, unsigned) {
                                            if (k == pairs.size() / 2) throw std::bad_alloc();
                                        }),
                     std::bad_alloc)
            << "threads " << threads;
    }
}

}  // namespace

/*
 * Runs a whole compile on generated maps and checks what comes out of it: the LEV and the part
 * files beside it, the progress and error lines, and the job's own copy of the document. Most
 * tests go through one helper that runs a job in a temporary folder and gathers its lines, result
 * and copy into a record, which the test then compares with the files on disk. The output path
 * rules are tested without a job, and the copying of the document with a job that is built but not
 * run. Later tests cover an empty map, unwritable or stale outputs, a map without light and
 * damaged geometry.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "compiler/CompileJob.h"
#include "tests/compiler/CompileTestFiles.h"
#include "tests/compiler/MapGenerator.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using testmap::readFile;

struct JobRun {
    std::vector<std::string> progress, errors;
    bool written = false;
    std::string levPath;
    MapDocument compiled;
};

// The callbacks hold r by reference and append to it as the job runs, so r has to stay alive until
// run() is back. With keepCopy false the compiled member comes back without entities, so a test
// that looks into it must leave keepCopy true.
JobRun compile(const MapDocument& doc, const std::string& levPath, unsigned threads = 2, bool keepCopy = true) {
    JobRun r;
    r.levPath = levPath;
    CompileJobOptions options;
    options.levPath = levPath;
    options.threads = threads;
    options.keepCompiledDocument = keepCopy;
    options.progress = [&](const std::string& l) { r.progress.push_back(l); };
    options.error = [&](const std::string& l) { r.errors.push_back(l); };
    CompileJob job(doc, std::move(options));
    r.written = job.run();
    r.compiled = job.compiledDocument();
    return r;
}

class CompileJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = folder.path();
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string path(const std::string& name) const { return (dir / name).string(); }
    testsupport::TempFolder folder;
    fs::path dir;
};

// The last " @ " is taken, so one inside the message itself does no harm. A line without a stamp
// comes back whole, because rfind then gives npos and substr(0, npos) is the full string.
std::string withoutStamp(const std::string& line) { return line.substr(0, line.rfind(" @ ")); }

// A dot counts as an extension in the last path component alone: "/tmp/dir.v2/level" keeps its
// whole text, while "/tmp/dir.v2/level.LEV" loses ".LEV" whatever its case.
TEST(CompileOutputPaths, DerivedFromTheLevPathInTheirOrder) {
    struct Case {
        const char* lev;
        const char* base;
    } cases[] = {{"d:/out/level.lev", "d:/out/level"},
                 {"d:/out/level", "d:/out/level"},
                 {"/tmp/dir.v2/level", "/tmp/dir.v2/level"},
                 {"/tmp/dir.v2/level.LEV", "/tmp/dir.v2/level"},
                 {"level.lev", "level"}};
    for (const Case& c : cases) {
        CompileOutputPaths p = make_output_paths(c.lev);
        std::string b = c.base;
        EXPECT_EQ(p.geo, b + ".geo");
        EXPECT_EQ(p.mat, b + ".mat");
        EXPECT_EQ(p.ent, b + ".ent");
        EXPECT_EQ(p.bsp, b + ".bsp");
        EXPECT_EQ(p.rad, b + ".rad");
        EXPECT_EQ(p.prt, b + ".prt");
        EXPECT_EQ(p.brs, b + ".brs");
        EXPECT_EQ(p.vis, b + ".vis");
        // Eight paths are derived but seven are joined; the vis path is not among the parts.
        EXPECT_EQ(lev_part_order(p), (std::vector<std::string>{p.geo, p.brs, p.ent, p.mat, p.prt, p.bsp, p.rad}));
    }
}

TEST_F(CompileJobTest, LevIsTheSevenPartsJoinedByteForByte) {
    MapDocument doc = testmap::rooms(50, 2, true);
    JobRun r = compile(doc, path("level.lev"));
    ASSERT_TRUE(r.written);
    CompileOutputPaths p = make_output_paths(r.levPath);
    std::string joined;
    for (const std::string& part : lev_part_order(p)) {
        ASSERT_TRUE(fs::exists(part)) << part;
        joined += readFile(part);
    }
    std::string lev = readFile(r.levPath);
    EXPECT_EQ(lev, joined);
    EXPECT_FALSE(fs::exists(p.vis));
    // Every line ends in CR LF.
    for (size_t i = lev.find('\n'); i != std::string::npos; i = lev.find('\n', i + 1))
        ASSERT_EQ(lev[i - 1], '\r') << "bare LF at byte " << i;
    // The BSP text is fixed, a single node without children, even for a map of fifty rooms.
    EXPECT_EQ(readFile(p.bsp), "Node: -1\r\n-1 has_no_back\r\n-1 has_no_front\r\n");
    size_t brushes = 0;
    // Counted in the source document, since cutting can change the number of brushes in the
    // compile copy.
    for (const Entity& e : doc.entities) brushes += e.brushes.size();
    // rfind with position 0 can match at the start alone, so this asks whether the file begins
    // with the header.
    EXPECT_EQ(readFile(p.brs).rfind("BRUSHES: " + std::to_string(brushes) + "\r\n", 0), 0u);
}

TEST_F(CompileJobTest, ProgressLinesComeInTheDriverOrderWithTimeStamps) {
    JobRun r = compile(testmap::rooms(12, 4, true), path("order.lev"));
    ASSERT_TRUE(r.written);
    for (const std::string& line : r.progress) {
        size_t at = line.rfind(" @ ");
        ASSERT_NE(at, std::string::npos) << line;
        // stoll throws when no number follows the mark, so a line with an empty or wordy stamp
        // fails here.
        EXPECT_NO_THROW((void)std::stoll(line.substr(at + 3))) << line;
    }
    std::vector<std::string> milestones = {"Starting CSG...", "Done CSG...", "Starting BSP...", "DONE BSP...",
                                           "0 polys from patches", "Starting PRT...", "Done PRT...",
                                           "Starting VIS...", "Done VIS...", "Starting RAD...", "Done RAD...",
                                           "Done Materials...", "Done Save Level Data...", "Free PRT", "Free ART",
                                           "Free RAD", "Free MAT", "Done Free", "Done LEV"};
    // Matches the milestones as a subsequence: other lines may come between them, but next moves
    // on just when the awaited one appears. If "Done CSG..." came before "Starting CSG..." and not
    // again, next would stop at 1 and the failure message would name "Done CSG...".
    size_t next = 0;
    for (const std::string& line : r.progress)
        if (next < milestones.size() && withoutStamp(line) == milestones[next]) ++next;
    EXPECT_EQ(next, milestones.size()) << "missing " << (next < milestones.size() ? milestones[next] : "");
    // The loop above would accept further lines after the last milestone; this one does not.
    EXPECT_EQ(withoutStamp(r.progress.back()), "Done LEV");
}

TEST_F(CompileJobTest, SourceDocumentIsNeverTouchedAndTwoRunsAgree) {
    MapDocument doc = testmap::rooms(40, 8, true);
    const std::string before = doc.saveToText();
    JobRun first = compile(doc, path("a.lev"));
    EXPECT_EQ(doc.saveToText(), before);
    // The compile copy was cut and numbered; the source was not.
    EXPECT_NE(first.compiled.entities[0].brushes.size(), doc.entities[0].brushes.size());
    // Not kept, the copy is freed while the LEV is joined: the same LEV, and no copy left.
    JobRun second = compile(doc, path("b.lev"), 2, false);
    ASSERT_TRUE(first.written && second.written);
    // The two runs write to different paths, so this also shows that the LEV does not depend on
    // its own name or on the time of the run.
    EXPECT_EQ(readFile(first.levPath), readFile(second.levPath));
    EXPECT_TRUE(second.compiled.entities.empty());
}

// The copy is made on several threads: every entity, brush and field in its place, whatever the
// thread count, including entities with patches and meshes and more brushes than one run holds.
TEST_F(CompileJobTest, TheCompileCopyEqualsTheSourceOnAnyThreadCount) {
    MapDocument doc = testmap::rooms(300, 5, true);
    Entity door = testmap::entityOf("func_kapi");
    Patch patch;
    patch.textureName = "egri/c";
    door.patches.push_back(patch);
    door.meshes.emplace_back();
    door.meshes.back().name = "kaya";
    for (int i = 0; i < 70; ++i) door.brushes.push_back(testmap::box({i * 8.0f, 0, 0}, {i * 8.0f + 4, 4, 4}));
    door.selected = 1;
    // Placed second, between the world and what follows it, so a copy that mixes up entity
    // positions shows; the entity added at the end has no brushes.
    doc.entities.insert(doc.entities.begin() + 1, door);
    doc.entities.push_back(testmap::entityOf("bos"));
    for (unsigned threads : {1u, 3u, 8u}) {
        CompileJobOptions options;
        options.levPath = path("copy.lev");
        options.threads = threads;
        options.keepCompiledDocument = true;
        // The job is not run: its constructor has already made the copy, which must equal the
        // source before any stage changes it.
        const CompileJob job(doc, std::move(options));
        EXPECT_TRUE(job.compiledDocument().entities == doc.entities) << threads << " threads";
    }
}

TEST_F(CompileJobTest, EmptyDocumentStillGivesEveryPart) {
    JobRun r = compile(MapDocument(), path("empty.lev"));
    ASSERT_TRUE(r.written);
    CompileOutputPaths p = make_output_paths(r.levPath);
    EXPECT_EQ(readFile(p.brs), "BRUSHES: 0\r\n");
    EXPECT_EQ(readFile(p.prt).rfind("VOX: 0 0 0\r\n", 0), 0u);
    EXPECT_EQ(withoutStamp(r.progress.back()), "Done LEV");
}

// With one thread the parts are written where they are made; with more, behind the stages.
TEST_F(CompileJobTest, UnwritableOutputIsReportedWithThePath) {
    std::string lev = path("missing-dir/level.lev");
    for (unsigned threads : {1u, 4u}) {
        JobRun r = compile(testmap::rooms(10, 1), lev, threads);
        EXPECT_FALSE(r.written);
        EXPECT_FALSE(fs::exists(lev));
        // Looks for a part of an error line, so the text around the message and path may vary.
        auto mentions = [&](const std::string& text) {
            for (const std::string& e : r.errors)
                if (e.find(text) != std::string::npos) return true;
            return false;
        };
        EXPECT_TRUE(mentions("Couldnt open file: " + path("missing-dir/level.brs"))) << threads;
        EXPECT_TRUE(mentions("Dosya acilamadi: " + path("missing-dir/level.bsp"))) << threads;
        EXPECT_TRUE(mentions("VOX dosyasi olusturulamadi: " + path("missing-dir/level.prt"))) << threads;
        EXPECT_TRUE(mentions(lev)) << threads;
        // Failed writes do not cut the run short: it still reports its last progress line.
        EXPECT_EQ(withoutStamp(r.progress.back()), "Done LEV");
    }
}

TEST_F(CompileJobTest, PartsLeftByAnEarlierCompileNeverEnterTheLev) {
    std::string lev = path("stale.lev");
    CompileOutputPaths p = make_output_paths(lev);
    // An old "bsp" that cannot be replaced: a directory with a file in it.
    fs::create_directories(p.bsp);
    std::ofstream(p.bsp + "/old") << "STALE";
    // Unlike the directory, this old file can be replaced, so its text must be gone from the LEV
    // while the compile still succeeds.
    std::ofstream(p.geo) << "OLD GEO";
    JobRun r = compile(testmap::rooms(10, 1), lev);
    ASSERT_TRUE(r.written);
    std::string text = readFile(lev);
    EXPECT_EQ(text.find("STALE"), std::string::npos);
    EXPECT_EQ(text.find("OLD GEO"), std::string::npos);
    // The new BSP text is missing too: a part whose file could not be put in place is left out of
    // the LEV whole, and the LEV is still written.
    EXPECT_EQ(text.find("Node: -1"), std::string::npos);
    bool reported = false;
    for (const std::string& e : r.errors) reported |= e.find(p.bsp) != std::string::npos;
    EXPECT_TRUE(reported);
}

TEST_F(CompileJobTest, AMapWithoutAnyLightIsReportedAmongTheErrors) {
    const std::string line = "Haritada hic isik yok: seviye karanlik olacak";
    MapDocument areaOnly = testmap::rooms(10, 2);
    // Picks the upward-facing side by its normal, so the test does not rely on the order of the
    // faces.
    for (Face& f : areaOnly.entities[0].brushes[0].faces)
        if (f.normal.z > 0.9f) f.texture.surface = "lite 255 255 255 50";  // the floor's top
    MapDocument zeroLight = testmap::rooms(10, 2);
    zeroLight.entities.push_back(testmap::entityOf("isik_lamba"));  // no "_light": lights nothing
    struct Case {
        const char* what;
        MapDocument doc;
        bool reported;
    } cases[] = {{"no light entity", testmap::rooms(10, 2), true},
                 {"empty map", MapDocument(), true},
                 {"point lights", testmap::rooms(10, 2, true), false},
                 {"a light-emitting face only", areaOnly, false},
                 {"a lamp of intensity 0 is still a light", zeroLight, false}};
    for (const Case& c : cases) {
        JobRun r = compile(c.doc, path("dark.lev"));
        EXPECT_TRUE(r.written) << c.what;
        // Compares whole lines and counts them, so the report must come exactly once and, unlike
        // progress lines, without a time stamp.
        EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), line), c.reported ? 1 : 0) << c.what;
    }
}

TEST_F(CompileJobTest, BadInputEndsTheCompileInOrder) {
    struct Case {
        const char* what;
        MapDocument doc;
        bool written;
    };
    MapDocument notWorld = testmap::rooms(20, 3);
    notWorld.entities[0].setKey("classname", "func_group");
    MapDocument enormous;
    enormous.entities.push_back(testmap::entityOf("worldspawn"));
    // Two boxes of 64 units at opposite corners stretch the bounds to 20,000,000 units on each
    // axis. The grid is too large because of that extent, not because of the amount of geometry.
    enormous.entities[0].brushes.push_back(testmap::box({-1e7f, -1e7f, -1e7f}, {-1e7f + 64, -1e7f + 64, -1e7f + 64}));
    enormous.entities[0].brushes.push_back(testmap::box({1e7f - 64, 1e7f - 64, 1e7f - 64}, {1e7f, 1e7f, 1e7f}));
    MapDocument odd = testmap::rooms(10, 5);
    // Each kind of damage goes into a brush of its own, so one cannot hide another. The generated
    // world must have at least five brushes for these indices to hold.
    odd.entities[0].brushes[2].faces[1].points[0] = {std::nanf(""), 0, 0};
    odd.entities[0].brushes[3].faces.clear();
    odd.entities[0].brushes[4].faces[0].points.resize(1);
    std::vector<Case> cases;
    cases.push_back({"world entity of another class", notWorld, true});
    cases.push_back({"grid larger than memory", enormous, false});
    cases.push_back({"NaN point, faceless brush, one-point face", odd, true});
    for (Case& c : cases) {
        JobRun r = compile(c.doc, path("bad.lev"));
        EXPECT_EQ(r.written, c.written) << c.what;
        EXPECT_EQ(withoutStamp(r.progress.back()), "Done LEV") << c.what;
        if (!c.written) {
            ASSERT_FALSE(r.errors.empty());
            // The memory failure has to be the first error, ahead of whatever later steps report.
            EXPECT_EQ(r.errors[0], "Failed MEM") << c.what;
        }
    }
}

}  // namespace

// Whole compiles of generated maps and the sample map, on one and on eight threads, against digests
// of every part file, the LEV file and the page images recorded from an earlier build of the
// compiler. A faster stage must leave every byte where it was.
//
// After a deliberate change of the output, record the digests again with
//   DIVUDIRE_RECORD_OUTPUT_DIGESTS=1 build/bin/tests_compiler --gtest_filter='OutputIdentity.*'
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

#include "compiler/CompileJob.h"
#include "tests/compiler/CompileTestFiles.h"
#include "tests/compiler/MapGenerator.h"
#include "tests/compiler/test_lighting_fixture.h"

namespace fs = std::filesystem;

namespace {

const std::string kDigestFile = std::string(DIVUDIRE_SOURCE_DIR) + "/tests/compiler/output_digests.txt";

std::string digest(const std::string& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    std::ostringstream s;
    s << std::hex << h << ':' << std::dec << bytes.size();
    return s.str();
}

// Rooms with point lights, plus a spot light, a light-emitting face and a long sloped brush.
MapDocument litRooms(int brushes, unsigned seed) {
    MapDocument doc = testmap::rooms(brushes, seed, true);
    Entity spot = lighttest::light({300, 200, 150}, "200 220 255 400", "isik_spot");
    spot.setKey("yon_x", "0.3");
    spot.setKey("yon_z", "-1");
    spot.setKey("angle", "40");
    doc.entities.push_back(spot);
    Brush lamp = testmap::box({120, 120, 230}, {200, 200, 240}, "isik/lamba");
    for (Face& f : lamp.faces)
        if (f.normal.z < -0.9f) f.texture.surface = "lite 255 240 200 60";
    doc.entities[0].brushes.push_back(lamp);
    doc.entities[0].brushes.push_back(testmap::ramp({-400, -200, -40}, {2600, 100, 300}));
    return doc;
}

struct Case {
    std::string name;
    MapDocument doc;
};

std::vector<Case> cases() {
    std::vector<Case> list;
    list.push_back({"rooms60", litRooms(60, 3)});
    list.push_back({"rooms200", litRooms(200, 9)});
    list.push_back({"rooms900", litRooms(900, 13)});
    MapDocument sample;
    EXPECT_TRUE(sample.load(std::string(DIVUDIRE_SOURCE_DIR) + "/data/maps/sample.map"));
    list.push_back({"sample", sample});
    MapDocument box = testmap::worldWith({testmap::box({0, 0, 0}, {1200, 900, 700})});
    box.entities.push_back(lighttest::light({600, 450, 350}, "255 255 255 900"));
    list.push_back({"box", box});
    return list;
}

// The digest of every file one compile leaves, by file name.
std::map<std::string, std::string> compileDigests(const MapDocument& doc, unsigned threads, const fs::path& dir) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path previous = fs::current_path();
    fs::current_path(dir);  // the page images go to the working directory
    CompileJobOptions options;
    options.levPath = (dir / "level.lev").string();
    options.threads = threads;
    CompileJob job(doc, std::move(options));
    const bool written = job.run();
    fs::current_path(previous);
    EXPECT_TRUE(written);
    std::map<std::string, std::string> out;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        out[e.path().filename().string()] = digest(testmap::readFile(e.path().string()));
    fs::remove_all(dir);
    return out;
}

std::map<std::string, std::string> readDigests() {
    std::map<std::string, std::string> digests;
    std::ifstream in(kDigestFile);
    std::string key, value;
    while (in >> key >> value) digests[key] = value;
    return digests;
}

TEST(OutputIdentity, EveryFileOfEveryCompileKeepsItsBytesOnOneAndEightThreads) {
    const bool record = std::getenv("DIVUDIRE_RECORD_OUTPUT_DIGESTS") != nullptr;
    const std::map<std::string, std::string> stored = readDigests();
    if (!record) {
        ASSERT_FALSE(stored.empty()) << "no digests in " << kDigestFile;
    }
    std::map<std::string, std::string> recorded;
    const fs::path dir = fs::temp_directory_path() / ("divudire_identity_" + std::to_string(::getpid()));
    for (const Case& c : cases()) {
        for (unsigned threads : {1u, 8u}) {
            const auto files = compileDigests(c.doc, threads, dir);
            EXPECT_GE(files.size(), 8u) << c.name;
            for (const auto& [file, value] : files) {
                const std::string key = c.name + "/" + file;
                if (record) {
                    auto [it, inserted] = recorded.emplace(key, value);
                    EXPECT_EQ(it->second, value) << key << " differs between thread counts";
                    continue;
                }
                auto it = stored.find(key);
                ASSERT_NE(it, stored.end()) << key << " was not written by the recorded build";
                EXPECT_EQ(value, it->second) << key << " on " << threads << " threads";
            }
            if (!record) {
                size_t expected = 0;
                for (const auto& [key, value] : stored) expected += key.rfind(c.name + "/", 0) == 0;
                EXPECT_EQ(files.size(), expected) << c.name << ": a file is missing";
            }
        }
    }
    if (record) {
        std::ofstream out(kDigestFile);
        for (const auto& [key, value] : recorded) out << key << ' ' << value << '\n';
    }
}

}  // namespace

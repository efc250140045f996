// The LEV made from the parts held in memory and the streamed ones, and files written in pieces.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <thread>

#include "compiler/LevParts.h"
#include "tests/compiler/test_lighting_fixture.h"

using namespace lighttest;

namespace {

TEST(LevParts, TheLevIsThePartsInOrderWhetherHeldOrStreamedAndAMissingOneIsNamed) {
    TempDir dir("levparts");
    LogLines lines;
    LevParts parts;
    // A part in pieces is written and joined as their sum.
    ASSERT_TRUE(parts.save(dir.file("a.geo"), std::vector<std::string>{"GE", "", "O\r\n"}));
    ASSERT_TRUE(parts.save(dir.file("a.brs"), std::string(3, '\0') + "BRS\r\n"));
    // A streamed part is written by its own writer, which gives the LEV the same bytes again: the
    // file is not read back, so changing it afterwards does not reach the LEV.
    std::string big;
    for (int i = 0; big.size() < (size_t{9} << 20); ++i) big += std::to_string(i) + " 1 2 3\r\n";
    auto blocks = [&big](const std::function<bool(std::string_view)>& sink) {
        for (size_t at = 0; at < big.size(); at += 100000)
            if (!sink(std::string_view(big).substr(at, 100000))) return false;
        return true;
    };
    {
        StreamedFile rad(dir.file("a.rad"));
        ASSERT_TRUE(blocks([&rad](std::string_view block) { return rad.write(block); }));
        ASSERT_TRUE(rad.commit());
    }
    parts.streamed(dir.file("a.rad"), blocks);
    std::ofstream(dir.path / "a.rad", std::ios::binary | std::ios::trunc) << "changed";
    EXPECT_FALSE(parts.save(dir.file("no/such/dir/a.ent"), "ENT\r\n"));
    const std::vector<std::string> order = {dir.file("a.geo"), dir.file("a.brs"), dir.file("no/such/dir/a.ent"),
                                            dir.file("a.rad")};
    ASSERT_TRUE(parts.join(dir.file("a.lev"), order, lines.log));
    const std::string lev = readFile(dir.path / "a.lev");
    EXPECT_TRUE(lev == readFile(dir.path / "a.geo") + readFile(dir.path / "a.brs") + big);
    EXPECT_EQ(readFile(dir.path / "a.geo"), "GEO\r\n");
    EXPECT_EQ(lines.errors, (std::vector<std::string>{"Parca dosyasi LEV'e eklenmedi: " + dir.file("no/such/dir/a.ent")}));

    LogLines failing;
    EXPECT_FALSE(parts.join(dir.file("no/such/dir/a.lev"), order, failing.log));
    ASSERT_FALSE(failing.errors.empty());
    EXPECT_EQ(failing.errors.back(), "LEV dosyasi olusturulamadi: " + dir.file("no/such/dir/a.lev"));
}

// Parts saved from several threads at once, in pieces of a few MB, written where they are made and
// written behind the callers: the same part files, the same LEV, nothing left beside them.
TEST(LevParts, PartsWrittenInTheBackgroundGiveTheSameFilesAndLev) {
    constexpr int kParts = 12;
    std::vector<std::vector<std::string>> texts(kParts);
    for (int p = 0; p < kParts; ++p)
        for (int piece = 0; piece < 3; ++piece)
            texts[p].push_back(std::string(size_t{1} << (12 + 2 * piece), static_cast<char>('a' + p)) + "\r\n");
    for (bool background : {false, true}) {
        TempDir dir(background ? "levparts-background" : "levparts-here");
        LevParts parts;
        if (background) parts.writeInBackground();
        std::vector<std::string> order;
        for (int p = 0; p < kParts; ++p) order.push_back(dir.file("part" + std::to_string(p)));
        std::vector<std::thread> savers;
        for (int t = 0; t < 4; ++t)
            savers.emplace_back([&, t] {
                for (int p = t; p < kParts; p += 4) EXPECT_TRUE(parts.save(order[p], texts[p]));
            });
        for (std::thread& s : savers) s.join();
        // A part that cannot be created is refused at once either way, and the join names it.
        EXPECT_FALSE(parts.save(dir.file("no/such/dir/x.ent"), "ENT\r\n"));
        order.insert(order.begin() + 5, dir.file("no/such/dir/x.ent"));
        LogLines lines;
        ASSERT_TRUE(parts.join(dir.file("a.lev"), order, lines.log)) << "background " << background;
        std::string expected;
        for (int p = 0; p < kParts; ++p) {
            std::string part;
            for (const std::string& piece : texts[p]) part += piece;
            EXPECT_TRUE(readFile(dir.path / ("part" + std::to_string(p))) == part) << p << " background " << background;
            expected += part;
        }
        EXPECT_TRUE(readFile(dir.path / "a.lev") == expected) << "background " << background;
        EXPECT_EQ(lines.errors, (std::vector<std::string>{"Parca dosyasi LEV'e eklenmedi: " + dir.file("no/such/dir/x.ent")}));
        size_t files = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.path)) files += e.is_regular_file();
        EXPECT_EQ(files, static_cast<size_t>(kParts + 1)) << "no temporary file is left";
    }
}

// A part whose file is created but cannot be put in place (its name is taken by a directory): in
// the background its save succeeds and the failure comes while the LEV is joined. Either way the
// LEV is the other parts, whole, and the part is named.
TEST(LevParts, APartWhoseFileFailsLateStaysOutOfTheLev) {
    const std::string big(size_t{8} << 20, 'g');  // long enough to be written while the LEV is
    for (bool background : {false, true}) {
        TempDir dir(background ? "levparts-late-background" : "levparts-late-here");
        std::filesystem::create_directories(dir.path / "a.geo" / "taken");
        LevParts parts;
        if (background) parts.writeInBackground();
        EXPECT_EQ(parts.save(dir.file("a.geo"), std::vector<std::string>{big, "\r\n"}), background);
        ASSERT_TRUE(parts.save(dir.file("a.brs"), std::string("BRS\r\n")));
        ASSERT_TRUE(parts.save(dir.file("a.ent"), std::string("ENT\r\n")));
        LogLines lines;
        ASSERT_TRUE(parts.join(dir.file("a.lev"), {dir.file("a.geo"), dir.file("a.brs"), dir.file("a.ent")}, lines.log));
        EXPECT_EQ(readFile(dir.path / "a.lev"), "BRS\r\nENT\r\n") << "background " << background;
        EXPECT_EQ(lines.errors, (std::vector<std::string>{"Parca dosyasi LEV'e eklenmedi: " + dir.file("a.geo")}));
        size_t files = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.path)) files += e.is_regular_file();
        EXPECT_EQ(files, 3u) << "no temporary file is left";
    }
}

TEST(StreamedFile, OnlyACommittedFileReplacesTheTargetAndNoTemporaryIsLeft) {
    TempDir dir("streamed");
    const std::string target = dir.file("part.txt");
    std::ofstream(target, std::ios::binary) << "OLD";
    {
        StreamedFile f(target);
        ASSERT_TRUE(f.write("NEW"));
        // dropped without commit
    }
    EXPECT_EQ(readFile(target), "OLD");
    {
        StreamedFile f(target);
        ASSERT_TRUE(f.write("NE"));
        ASSERT_TRUE(f.write("W"));
        ASSERT_TRUE(f.commit());
        EXPECT_FALSE(f.write("X")) << "nothing more after the commit";
    }
    EXPECT_EQ(readFile(target), "NEW");
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path)) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
    StreamedFile nowhere(dir.file("no/such/dir/x"));
    EXPECT_FALSE(nowhere.isOpen());
    EXPECT_FALSE(nowhere.write("x"));
    EXPECT_FALSE(nowhere.commit());
}

// Blocks taken before the writes give the same bytes whatever was reserved: a file written short of
// its reservation is cut to what was written, one written past it keeps every byte, and a
// reservation made after the first write is not taken.
TEST(StreamedFile, AReservedFileHoldsExactlyTheBytesWritten) {
    TempDir dir("reserve");
    std::string bytes;
    for (int i = 0; bytes.size() < 300000; ++i) bytes += std::to_string(i) + " 0.500000\r\n";
    struct Case {
        const char* name;
        size_t reserve;
        bool afterFirstWrite;
    };
    const Case cases[] = {
        {"exact", bytes.size(), false},  {"short of it", bytes.size() + 70000, false},
        {"past it", bytes.size() / 3, false}, {"nothing", 0, false},
        {"late", bytes.size() * 2, true},
    };
    for (const Case& c : cases) {
        const std::string target = dir.file(std::string(c.name) + ".txt");
        StreamedFile f(target);
        ASSERT_TRUE(f.isOpen()) << c.name;
        if (!c.afterFirstWrite) f.reserve(c.reserve);
        for (size_t at = 0; at < bytes.size(); at += 65536) {
            ASSERT_TRUE(f.write(std::string_view(bytes).substr(at, 65536))) << c.name;
            if (c.afterFirstWrite && at == 0) f.reserve(c.reserve);
        }
        ASSERT_TRUE(f.commit()) << c.name;
        EXPECT_EQ(std::filesystem::file_size(target), bytes.size()) << c.name;
        EXPECT_TRUE(readFile(target) == bytes) << c.name;
    }
}

}  // namespace

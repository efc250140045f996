/*
 * Runs the info and resave commands as separate processes on fixture maps and on files written by
 * the tests. The expected exit codes follow one scheme: 0 for success, 1 when a file cannot be
 * read or written, and 2 when the command line itself is wrong. Resaving is checked by feeding its
 * own output back in, so what the program writes must also be a map it can read.
 */
#include <gtest/gtest.h>

#include "CliRunner.h"

namespace {

TEST(CliInfo, PrintsTheSixCounts) {
    CliResult r = runCli("info " + sourcePath("tests/fixtures/box.map"));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "entities 1\nbrushes 1\nfaces 6\nmeshes 0\npatches 0\ntriangles 0\n");
}

TEST(CliInfo, MissingFileAndUsage) {
    CliResult missing = runCli("info /nonexistent/x.map");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("/nonexistent/x.map"), std::string::npos);
    EXPECT_EQ(runCli("info").exitCode, 2);
    EXPECT_EQ(runCli("no-such-command").exitCode, 2);
    CliResult help = runCli("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("resave"), std::string::npos);
}

TEST(CliResave, WritesAReadableMapAndIsStableOnSecondPass) {
    const testsupport::TempFolder folder;
    std::string first = folder.file("resave_1.map"), second = folder.file("resave_2.map");
    ASSERT_EQ(runCli("resave " + sourcePath("tests/fixtures/box.map") + " " + first).exitCode, 0);
    // The input here is the output of the first run, so this step fails if resave writes text that
    // the loader does not accept.
    ASSERT_EQ(runCli("resave " + first + " " + second).exitCode, 0);
    CliResult info = runCli("info " + second);
    EXPECT_NE(info.out.find("faces 6"), std::string::npos);
    EXPECT_NE(readWholeFile(first).find("duvar/tas"), std::string::npos);
    EXPECT_EQ(runCli("resave /nonexistent/x.map " + first).exitCode, 1);
    EXPECT_EQ(runCli("resave " + first + " /nonexistent/dir/out.map").exitCode, 1);
}

}  // namespace

namespace {

// Fixtures of each face-line form: read whole, and the second resave repeats the first.
TEST(CliMapForms, EachFormReadsAndResavesStably) {
    const struct {
        const char* fixture;
        const char* counts;
        const char* note;  // on standard error, or empty
    } cases[] = {
        {"tests/fixtures/box.map", "entities 1\nbrushes 1\nfaces 6\n", ""},
        {"tests/fixtures/standard-form.map", "entities 1\nbrushes 2\nfaces 12\n", ""},
        {"tests/fixtures/trailing-integers.map", "entities 0\nbrushes 2\nfaces 12\n", ""},
        {"tests/fixtures/damaged-line.map", "entities 1\nbrushes 2\nfaces 12\n", "line 10: face line in no known form"},
    };
    const auto dir = std::filesystem::temp_directory_path();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        CliResult info = runCli("info " + sourcePath(c.fixture));
        EXPECT_EQ(info.exitCode, 0) << info.err;
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // prefix test. The mesh, patch and triangle lines that info prints after the faces are
        // left unchecked.
        EXPECT_EQ(info.out.rfind(c.counts, 0), 0u) << info.out;
        if (*c.note) EXPECT_NE(info.err.find(c.note), std::string::npos) << info.err;
        else EXPECT_EQ(info.err, "");
        // The process id keeps test processes that run at the same time from writing to each
        // other's files.
        const std::string first = (dir / ("divudire_forms_1_" + std::to_string(::getpid()) + ".map")).string();
        const std::string second = (dir / ("divudire_forms_2_" + std::to_string(::getpid()) + ".map")).string();
        ASSERT_EQ(runCli("resave " + sourcePath(c.fixture) + " " + first).exitCode, 0);
        ASSERT_EQ(runCli("resave " + first + " " + second).exitCode, 0);
        // Only the two resaved files are compared. The fixture may be in another face-line form,
        // so its own text can differ from the first resave.
        EXPECT_EQ(readWholeFile(second), readWholeFile(first));
        std::filesystem::remove(first);
        std::filesystem::remove(second);
    }
}

// Files that are not maps, or end inside an entity: explained on standard error, exit 1, and
// resave writes nothing.
TEST(CliMapForms, NonMapsAndCutFilesAreRefused) {
    // The cut case drops the last 40 bytes of this text, so the fixture must be longer than that.
    // The size is unsigned: with fewer bytes the subtraction would wrap round and substr would
    // keep the whole text.
    const std::string box = readWholeFile(sourcePath("tests/fixtures/box.map"));
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "is not a map file: line 3 holds byte 0x00"},
        {"words", "no entity here\n", "holds no entity"},
        {"cut", box.substr(0, box.size() - 40), "read only in part: the file ends inside the entity that begins on line"},
    };
    const auto dir = std::filesystem::temp_directory_path();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto input = dir / ("divudire_refused_" + std::string(c.name) + std::to_string(::getpid()) + ".map");
        const auto output = dir / ("divudire_refused_out_" + std::to_string(::getpid()) + ".map");
        { std::ofstream(input, std::ios::binary) << c.bytes; }
        // The command line is parsed by a shell, hence the single quotes around the paths.
        CliResult info = runCli("info '" + input.string() + "'");
        EXPECT_EQ(info.exitCode, 1);
        EXPECT_NE(info.err.find(c.says), std::string::npos) << info.err;
        EXPECT_NE(info.err.find(input.string()), std::string::npos) << info.err;
        CliResult resave = runCli("resave '" + input.string() + "' '" + output.string() + "'");
        EXPECT_EQ(resave.exitCode, 1);
        EXPECT_NE(resave.err.find(c.says), std::string::npos) << resave.err;
        // Each case uses the same output name, so a file written by one case would make the later
        // ones fail here too.
        EXPECT_FALSE(std::filesystem::exists(output));
        std::filesystem::remove(input);
    }
}

}  // namespace

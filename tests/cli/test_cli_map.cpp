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
    ASSERT_EQ(runCli("resave " + first + " " + second).exitCode, 0);
    CliResult info = runCli("info " + second);
    EXPECT_NE(info.out.find("faces 6"), std::string::npos);
    EXPECT_NE(readWholeFile(first).find("duvar/tas"), std::string::npos);
    EXPECT_EQ(runCli("resave /nonexistent/x.map " + first).exitCode, 1);
    EXPECT_EQ(runCli("resave " + first + " /nonexistent/dir/out.map").exitCode, 1);
}

}  // namespace

/*
 * Runs entity-html and gen-shaders in temporary folders and reads back the files they write.
 * Missing input must give exit code 1, and a missing argument 2.
 */
#include <gtest/gtest.h>

#include "CliRunner.h"

namespace {

namespace fs = std::filesystem;

TEST(CliEntityHtml, WritesTheClassListOrRefuses) {
    const testsupport::TempFolder folder;
    const fs::path out = folder.file("entities.html");
    CliResult r = runCli("entity-html " + sourcePath("data/divudire.otd") + " " + out.string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string html = readWholeFile(out);
    EXPECT_NE(html.find("isik_lamba"), std::string::npos);
    EXPECT_NE(html.find("worldspawn"), std::string::npos);
    // Without this the page from the successful run would still be there, and the last existence
    // check could not show that the failed run wrote nothing.
    fs::remove(out);
    CliResult missing = runCli("entity-html /nonexistent/x.otd " + out.string());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(missing.err.empty());
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(runCli("entity-html only-one-arg").exitCode, 2);
}

TEST(CliGenShaders, CountsTheImagesOfADirectory) {
    const testsupport::TempFolder folder;
    const fs::path dir = folder.path();
    // The copies hold map text and no pixels, so the count of 3 has to come from the file names
    // alone.
    for (const char* name : {"a.tga", "b.jpg", "c.tga"}) fs::copy_file(sourcePath("tests/fixtures/box.map"), dir / name);
    CliResult r = runCli("gen-shaders " + dir.string() + " duvar");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "3 shaders created\n");
    std::string script = readWholeFile(dir / "stdshader.shader");
    EXPECT_NE(script.find("duvar/a"), std::string::npos);
    EXPECT_EQ(runCli("gen-shaders /nonexistent/dir x").exitCode, 1);
}

}  // namespace

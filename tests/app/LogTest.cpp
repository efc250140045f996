/*
 * Checks the text that WriteLog leaves in the file chosen with setLogPath. The fixture points the
 * log at a temporary path that contains the process id, and the tests read the whole file back.
 * TearDown changes the path before it deletes the file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Log.h"
#include "tests/support/FileText.h"

namespace {

constexpr auto& contents = testsupport::readFile;

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        path = std::filesystem::temp_directory_path() / ("divudire_log_test_" + std::to_string(::getpid()) + ".log");
        // A file left by an earlier run would add lines to the appending tests and break the one
        // that expects no file.
        std::filesystem::remove(path);
        setLogPath(path.string());
    }
    void TearDown() override {
        setLogPath("");
        std::filesystem::remove(path);
    }
    std::filesystem::path path;
};

TEST_F(LogTest, EachCallAppendsOneFormattedLineWithoutStamp) {
    WriteLog("TEXMGR: File not found [%s]", "A/B.TGA");
    WriteLog("%d shaders", 3);
    WriteLog("%s", "");  // an empty message is still a line
    EXPECT_EQ(contents(path), "TEXMGR: File not found [A/B.TGA]\n3 shaders\n\n");
}

TEST_F(LogTest, EmptyOrMissingFormatWritesNothing) {
    for (const char* format : {"", static_cast<const char*>(nullptr)}) WriteLog(format);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(LogTest, LongMessagesAreCutAt1023Characters) {
    const std::string longText(3000, 'x');
    WriteLog("%s", longText.c_str());
    // The line break comes on top of the 1023 characters kept, so the file holds 1024.
    EXPECT_EQ(contents(path), std::string(1023, 'x') + "\n");
}

TEST_F(LogTest, UnwritablePathDropsTheLineSilently) {
    setLogPath((path.parent_path() / "no_such_directory_here" / "divudire.log").string());
    WriteLog("lost");
    EXPECT_FALSE(std::filesystem::exists(path.parent_path() / "no_such_directory_here"));
}

}  // namespace

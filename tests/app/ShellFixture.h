#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/EditorGlobals.h"
#include "app/HeadlessPlatform.h"
#include "app/Shell.h"

class QApplication;

// The one QApplication of the test program (made on first use, so listing the tests needs no display).
QApplication& testApplication();

std::string readWholeFile(const std::filesystem::path& path);
void writeWholeFile(const std::filesystem::path& path, const std::string& text);

// A fresh working directory and a shell started with the headless platform. The options file points
// into the sample game directory unless a test writes another before calling start().
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // divudire.ini naming the sample game directory's base path and definition file.
    void writeSampleOptions(const std::string& extraLines = "");
    void start();

    std::filesystem::path dir;
    std::unique_ptr<EditorGlobals> globals;
    HeadlessPlatform platform;
    std::unique_ptr<Shell> shell;
    std::string console;  // console lines printed while the test ran
};

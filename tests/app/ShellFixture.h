#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/EditorGlobals.h"
#include "app/HeadlessPlatform.h"
#include "app/Shell.h"
#include "tests/support/FileText.h"

class QApplication;

// The one QApplication of the test program (made on first use, so listing the tests needs no display).
QApplication& testApplication();

inline constexpr auto& readWholeFile = testsupport::readFile;
inline constexpr auto& writeWholeFile = testsupport::writeFile;

// A fresh working directory and a shell started with the headless platform. The options file points
// into the sample game directory unless a test writes another before calling start().
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // divudire.ini naming the sample game directory's base path and definition file.
    void writeSampleOptions(const std::string& extraLines = "");
    void start();
    // Shutdown ends every event loop until the application's own loop has run once: runs it and
    // stops it, so that later modal dialogs run again. TearDown does it after a shutdown.
    static void letShutdownEnd();

    // Holds the keys (as a view's key-down does), presses the last one, releases them all.
    void press(std::initializer_list<int> keys);
    // A box brush added to an entity (the world by default); a reference into that entity.
    Brush& addBox(const Vector3& min, const Vector3& max, bool selected = false, size_t entity = 0);
    // A point entity of the class at origin with the class's keys; its index.
    size_t addPoint(const std::string& className, const Vector3& origin, bool selected = false);
    // An entity of the class holding one box brush; its index.
    size_t addBrushEntity(const std::string& className, const Vector3& min, const Vector3& max, bool selected);
    Entity& entity(size_t index) { return globals->document.entities.at(index); }
    // The text of a status bar field.
    std::string statusField(int control) const;
    // Points the three flat views at an empty area beside the sample room: the XY view looks at
    // (1000, 1000) and new objects reach down from z 64.
    void workBesideTheRoom();
    // The events the platform recorded since the last call.
    std::vector<std::string> takeEvents();

    std::filesystem::path dir;
    std::unique_ptr<EditorGlobals> globals;
    HeadlessPlatform platform;
    std::unique_ptr<Shell> shell;
    std::string console;  // console lines printed while the test ran
};

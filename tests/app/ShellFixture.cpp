#include "ShellFixture.h"

#include <QApplication>
#include <QSurfaceFormat>
#include <clocale>

#include "core/Console.h"
#include "views/ViewFormat.h"

QApplication& testApplication() {
    static int argc = 1;
    static char name[] = "tests_app";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        QSurfaceFormat::setDefaultFormat(viewSurfaceFormat());
        auto* app = new QApplication(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        return app;
    }();
    return *application;
}

std::string readWholeFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void writeWholeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
}

void ShellTest::SetUp() {
    testApplication();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          ("divudire_app_" + std::string(info->test_suite_name()) + "_" + info->name() + "_" +
           std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    setConsoleSink([this](const std::string& text) { console += text; });
    globals = std::make_unique<EditorGlobals>();
}

void ShellTest::TearDown() {
    shell.reset();
    globals.reset();
    setConsoleSink({});
    std::filesystem::remove_all(dir);
}

void ShellTest::writeSampleOptions(const std::string& extraLines) {
    const std::string data = DIVUDIRE_SOURCE_DIR "/data";
    writeWholeFile(dir / "divudire.ini", "basepath " + data + "\notdfile " + data + "/divudire.otd\n" + extraLines);
}

void ShellTest::start() {
    shell = std::make_unique<Shell>(*globals, platform);
    shell->startUp(dir.string());
}

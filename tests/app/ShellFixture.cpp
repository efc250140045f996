/*
 * Gives each shell test a private temporary directory, a string that collects console output, the
 * editor globals and a headless platform. SetUp prepares all but the shell: a test first writes
 * its options file into the directory, then calls start(), which has the shell start up there. The
 * key, box and status helpers reach through the shell and so need start() first, while addPoint
 * works on the document in the globals alone. TearDown undoes everything in dependency order.
 */
#include "ShellFixture.h"

#include <QApplication>
#include <QSurfaceFormat>
#include <QTimer>
#include <clocale>

#include "app/StatusBar.h"
#include "core/Console.h"
#include "tools/WorkModeActions.h"
#include "views/OrthoView.h"
#include "views/ViewFormat.h"

QApplication& testApplication() {
    // QApplication keeps references to argc and argv for its whole life, so these are static.
    static int argc = 1;
    static char name[] = "tests_app";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        QSurfaceFormat::setDefaultFormat(viewSurfaceFormat());
        auto* app = new QApplication(argc, argv);
        // On Unix the QApplication constructor takes over the user's locale, where a decimal comma
        // could spoil number parsing and printing; this has to come after it.
        std::setlocale(LC_NUMERIC, "C");
        return app;
    }();
    return *application;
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
    if (shell && shell->isShutDown()) letShutdownEnd();
    // The shell was built on a reference to the globals, so it goes first. The sink stays until
    // the globals are gone, because their destructor still prints.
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

void ShellTest::letShutdownEnd() {
    // An exit request before exec() would have no effect, so a zero timer delivers it from inside
    // the loop.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

void ShellTest::press(std::initializer_list<int> keys) {
    int last = 0;
    for (int k : keys) shell->state.keyDown[k] = 1, last = k;
    shell->HandleKey(last);
    for (int k : keys) shell->state.keyDown[k] = 0;
}

Brush& ShellTest::addBox(const Vector3& min, const Vector3& max, bool selected, size_t index) {
    Entity& world = globals->document.world();
    // The placing tool puts its brush into the world, so the brush is copied out, removed there
    // and added to the entity asked for.
    EXPECT_TRUE(PlaceBoxBrush(shell->state.view.tools, min, max, shell->state.tools().currentTexture));
    Brush box = world.brushes.back();
    world.brushes.pop_back();
    box.selected = selected ? 1 : 0;
    return entity(index).addBrush(box);
}

size_t ShellTest::addPoint(const std::string& className, const Vector3& origin, bool selected) {
    EXPECT_TRUE(addPointEntity(globals->document, &globals->entDefs, origin, className));
    globals->document.entities.back().selected = selected ? 1 : 0;
    return globals->document.entities.size() - 1;
}

size_t ShellTest::addBrushEntity(const std::string& className, const Vector3& min, const Vector3& max,
                                 bool selected) {
    Entity owner;
    owner.setKey("classname", className);
    globals->document.appendEntity(owner);
    const size_t index = globals->document.entities.size() - 1;
    addBox(min, max, selected, index);
    return index;
}

std::string ShellTest::statusField(int control) const {
    return shell->statusBar()->fieldText(control).toStdString();
}

std::vector<std::string> ShellTest::takeEvents() {
    std::vector<std::string> events;
    events.swap(platform.events);
    return events;
}

void ShellTest::workBesideTheRoom() {
    shell->viewXY()->camera.centre = {1000, 1000, 2000};
    shell->viewYZ()->camera.centre = {2000, 1000, 64};
    shell->viewXZ()->camera.centre = {1000, -2000, 64};
}

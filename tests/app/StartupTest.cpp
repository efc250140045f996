/*
 * Starts the shell on different options files and checks what start-up, the bars, the splitter and
 * shutdown leave behind. Each fixture test writes its options, calls start() and then reads the
 * recorded platform events, the console text, the files in the test directory or the widgets'
 * geometry. The last test needs no shell and looks only at what the globals print as they are made
 * and destroyed.
 */
#include <QAction>
#include <QApplication>
#include <QMouseEvent>

#include "ShellFixture.h"
#include "app/BarHosts.h"
#include "app/MainMenu.h"
#include "app/MainWindow.h"
#include "app/MenuCommands.h"
#include "app/SplitterKnob.h"
#include "app/StatusBar.h"
#include "edit/TextureAlign.h"
#include "views/OrthoView.h"
#include "views/PerspectiveView.h"

namespace {

const char* kOtdWarning = "Lutfen OTD dosyasini dogru secin";

// Gives the first position of the event, or the list's size when it is absent, so callers can test
// for absence by equality and for order by comparing two results.
size_t eventIndex(const std::vector<std::string>& events, const std::string& event) {
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i] == event) return i;
    return events.size();
}

TEST_F(ShellTest, EveryRunStartsAFreshLog) {
    writeWholeFile(dir / "divudire.log", "line of an earlier run\n");
    writeSampleOptions();
    start();
    const std::string first = readWholeFile(dir / "divudire.log");
    EXPECT_EQ(first.find("earlier run"), std::string::npos);
    // The resource readers' lines reach the log.
    ASSERT_NE(first.find("Parsing Entity file"), std::string::npos);
    // The shell refers to the globals, so it must be gone before they are replaced.
    shell.reset();
    globals = std::make_unique<EditorGlobals>();
    start();
    const std::string second = readWholeFile(dir / "divudire.log");
    // Both runs use the same options and directory, so a log that was appended to would hold the
    // first run's lines as well and differ.
    EXPECT_EQ(second, first) << "only the second run's lines";
}

TEST_F(ShellTest, MissingDefinitionFileWarnsThenAsksForTheSettingsDialog) {
    writeWholeFile(dir / "divudire.ini", "otdfile " + (dir / "missing.otd").string() + "\n");
    start();
    const size_t warning = eventIndex(platform.events, std::string("message:") + kOtdWarning);
    const size_t dialog = eventIndex(platform.events, "dialog:129");
    ASSERT_LT(warning, platform.events.size());
    ASSERT_LT(dialog, platform.events.size());
    // Both events were found above; without those checks an absent dialog would get the list's
    // size and pass as the later one.
    EXPECT_LT(warning, dialog);
    const auto& box = platform.messages.front();
    EXPECT_EQ(box.icon, MessageIcon::Warning);
    EXPECT_TRUE(box.owned);
    EXPECT_EQ(box.caption, "");
    // Start-up went on: a new untitled map with a world entity and the main window.
    ASSERT_NE(shell->mainWindow(), nullptr);
    EXPECT_EQ(shell->mainWindow()->windowTitle().toStdString(), "DivuDireor - <isimsiz>");
    EXPECT_EQ(globals->document.entityCount(), 1u);
}

TEST_F(ShellTest, StartsOnTheSampleDirectoryWithoutQuestions) {
    writeSampleOptions();
    start();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(eventIndex(platform.events, "dialog:129"), platform.events.size());
    ASSERT_EQ(globals->document.entityCount(), 1u);
    EXPECT_EQ(globals->document.entities[0].className(), "worldspawn");
    // The initial texture is the sample's "res_yok" shader.
    EXPECT_EQ(shell->state.tools().currentTexture.textureName, "res_yok");
    EXPECT_FALSE(shell->state.tools().currentTexture.texturePath.empty());
    EXPECT_EQ(console.find("Failed to find initial shader"), std::string::npos);
    EXPECT_EQ(shell->state.tools().textureOp, static_cast<int>(TextureOp::SelectFace));
    EXPECT_EQ(shell->state.view.workMode, kWorkModify);
    EXPECT_EQ(shell->state.view.perspectiveMode, kPerspectiveTextured);
    EXPECT_TRUE(shell->menu().isChecked(kCmdModeModify));
    EXPECT_TRUE(shell->menu().isChecked(kCmdPerspTextured));
    EXPECT_TRUE(shell->menu().isChecked(kCmdGrid8));
    // The defaults show both bars, the tool bar floating.
    EXPECT_TRUE(shell->IsButtonBarShown());
    EXPECT_TRUE(shell->IsToolBarShown());
    ASSERT_NE(shell->state.toolBar, nullptr);
    EXPECT_EQ(shell->state.toolBar->objectName(), "dialog193");
    EXPECT_TRUE(shell->state.toolBar->isWindow());
}

TEST_F(ShellTest, MissingScriptsDirectoryIsReportedOnTheConsoleAndStartUpGoesOn) {
    // The directory named here is not created, so no shader scripts can be found below it.
    writeWholeFile(dir / "divudire.ini", "basepath " + (dir / "nothing").string() + "\n");
    start();
    EXPECT_NE(console.find("Failed to find initial shader: res_yok\n"), std::string::npos);
    EXPECT_EQ(shell->state.tools().currentTexture.textureName, "");
    EXPECT_NE(shell->mainWindow(), nullptr);
}

TEST_F(ShellTest, GridSizeFromTheOptionsOutsideTheMenuChecksEight) {
    // The key names mislead: toolbaron governs the button bar and dlgbaron the tool bar.
    writeSampleOptions("smallgrid 3\ntoolbaron 0\ndlgbaron 0\n");
    start();
    EXPECT_FLOAT_EQ(globals->options.smallgrid, 3.0f);
    // Walks the whole grid menu, so it also proves that no second item is checked. The option
    // itself keeps its 3; only the check mark falls back to 8.
    for (const GridMenuItem& item : kGridMenuItems)
        EXPECT_EQ(shell->menu().isChecked(item.command), item.command == kCmdGrid8) << item.command;
    EXPECT_FALSE(shell->IsButtonBarShown());
    EXPECT_FALSE(shell->IsToolBarShown());
    EXPECT_EQ(shell->state.buttonBar, nullptr);
}

TEST_F(ShellTest, ClosingWritesTheBarsIntoTheOptionsWithoutAsking) {
    writeSampleOptions("toolbaron 1\ndlgbaron 1\nsmallgrid 16\n");
    start();
    // Sets the key without calling touch() on the document; the exit below is expected to raise no
    // message box.
    globals->document.world().setKey("unsaved", "change");
    shell->HandleCommand(kCmdButtonBar);  // hides the button bar
    EXPECT_FALSE(shell->IsButtonBarShown());
    // Counted just before the exit, so the comparison covers only boxes that closing would add.
    const size_t boxesBefore = platform.messages.size();
    shell->HandleCommand(kCmdExit);
    EXPECT_TRUE(shell->isShutDown());
    EXPECT_EQ(platform.messages.size(), boxesBefore);
    const std::string ini = readWholeFile(dir / "divudire.ini");
    EXPECT_NE(ini.find("toolbaron 0\n"), std::string::npos);
    EXPECT_NE(ini.find("dlgbaron 1\n"), std::string::npos);
    // Floats are written with six decimals, so the 16 read at start-up comes back as 16.000000.
    EXPECT_NE(ini.find("smallgrid 16.000000\n"), std::string::npos);
    EXPECT_EQ(globals->document.entityCount(), 0u);
}

TEST_F(ShellTest, DockedToolBarTakesRoomFromTheViews) {
    writeSampleOptions("toolsdock 1\n");
    start();
    ASSERT_NE(shell->state.toolBar, nullptr);
    // The docked tool bar is a different dialog from the floating one, which is named dialog193.
    EXPECT_EQ(shell->state.toolBar->objectName(), "dialog186");
    const QRect tool = shell->state.toolBar->geometry();
    const QRect client = shell->client()->rect();
    // Uses left plus width because QRect::right() is one pixel less: a bar at 700 that is 100 wide
    // ends at 800, but right() gives 799.
    EXPECT_EQ(tool.left() + tool.width(), client.width());
    EXPECT_EQ(shell->viewXY()->geometry().left() + shell->viewXY()->width(), tool.left());
    EXPECT_EQ(shell->viewXZ()->geometry().left() + shell->viewXZ()->width(), tool.left());
    // Read while the bar is still shown, since the bars are hidden further down.
    const int belowButtonBar = shell->state.buttonBar->height();
    EXPECT_EQ(shell->viewPers()->geometry().top(), belowButtonBar);
    EXPECT_EQ(shell->viewXY()->geometry().top(), belowButtonBar);
    // Hiding the bars gives the room back.
    shell->HideToolBar();
    shell->HideButtonBar();
    EXPECT_EQ(shell->viewXY()->geometry().left() + shell->viewXY()->width(), client.width());
    EXPECT_EQ(shell->viewPers()->geometry().top(), 0);
}

TEST_F(ShellTest, WindowsCarryTheirClassNamesAndTheViewsSurroundTheCentre) {
    writeSampleOptions("toolbaron 0\ndlgbaron 0\n");
    start();
    QWidget* main = shell->mainWindow();
    EXPECT_EQ(main->objectName(), "DivuDireor");
    for (const char* name : {"TNChildGLXY", "TNChildGLXZ", "TNChildGLYZ", "TNChildGLPers", "TarnSplitter", "dialog173"})
        EXPECT_NE(main->findChild<QWidget*>(name), nullptr) << name;
    const QRect client = shell->client()->rect();
    const QPoint centre = shell->state.splitCentre;
    EXPECT_EQ(centre, QPoint(client.width() / 2, client.height() / 2));
    // The views leave a six pixel gap around the centre, three on each side. With the centre at x
    // 400 the perspective view covers 0 to 396 and the XZ view begins at 403.
    EXPECT_EQ(shell->viewPers()->geometry(), QRect(0, 0, centre.x() - 3, centre.y() - 3));
    EXPECT_EQ(shell->viewXZ()->geometry().topLeft(), centre + QPoint(3, 3));
    EXPECT_EQ(shell->statusBar()->geometry().bottom(), client.bottom());
}

TEST_F(ShellTest, DraggingTheKnobMovesTheViewsOnlyOnRelease) {
    writeSampleOptions("toolbaron 0\ndlgbaron 0\n");
    start();
    QWidget* knob = shell->state.splitterKnob;
    const QRect persBefore = shell->viewPers()->geometry();
    // The knob is six pixels wide and high, so (3, 3) is the split centre itself. Grabbing it
    // there adds no offset, and the centre lands exactly on the target.
    const QPoint inKnob(3, 3);
    const QPoint target = shell->state.splitCentre + QPoint(-100, -50);
    // Mapped before any event is sent, while the knob still stands at its first place; the move
    // and the release both use this position.
    const QPoint targetInKnob = knob->mapFrom(shell->client(), target);
    QMouseEvent press(QEvent::MouseButtonPress, inKnob, knob->mapToGlobal(inKnob), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, targetInKnob, knob->mapToGlobal(targetInKnob), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    // Qt reports the buttons still held after the event, so the press lists the left button and
    // the release lists none.
    QMouseEvent release(QEvent::MouseButtonRelease, targetInKnob, knob->mapToGlobal(targetInKnob), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(knob, &press);
    QApplication::sendEvent(knob, &move);
    // The stored centre already follows the mouse during the move, while the views keep their old
    // geometry until the release.
    EXPECT_EQ(shell->state.splitCentre, target);
    EXPECT_EQ(shell->viewPers()->geometry(), persBefore);
    QApplication::sendEvent(knob, &release);
    EXPECT_EQ(shell->viewPers()->geometry(), QRect(0, 0, target.x() - 3, target.y() - 3));
    EXPECT_EQ(knob->geometry(), QRect(target.x() - 3, target.y() - 3, 6, 6));
}

TEST(EditorGlobals, SingletonsAnnounceThemselvesAndEndInReverseOrder) {
    std::string console;
    setConsoleSink([&console](const std::string& text) { console += text; });
    { EditorGlobals globals; }
    // The sink refers to the local string and must be taken out before that string goes away.
    setConsoleSink({});
    EXPECT_EQ(console,
              "Initialized model manager for 1000 models\n"
              "Close selection...\ndone\n"
              "Close options...\ndone\n"
              "Close entdef...\ndone\n"
              "Close texdir...\ndone\n"
              "Close mdlmgr...\ndone\n");
}

}  // namespace

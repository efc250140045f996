/*
 * Checks the main menu of a started shell: its captions, its order, its enabled and check marks,
 * and what triggering an item does. Tests look an item up by command number, trigger its QAction
 * and then read the shell state, the options or the events recorded by the test platform. The
 * menu's contents are also compared with the table returned by mainMenuLines.
 */
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <set>

#include "ShellFixture.h"
#include "app/MainMenu.h"
#include "app/BarHosts.h"
#include "app/MainWindow.h"
#include "app/MenuCommands.h"

namespace {

// Starts with both bars hidden, so the first trigger of a bar item shows the bar.
class MenuTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        writeSampleOptions("toolbaron 0\ndlgbaron 0\n");
        start();
    }
    // Returns the first item of a command, or null when the menu has none. A command can own
    // several items, and the later ones must be read from actions(command) directly.
    QAction* action(int command) {
        const auto& list = shell->menu().actions(command);
        return list.empty() ? nullptr : list.front();
    }
};

TEST_F(MenuTest, EveryItemCarriesItsCommandNumberCaptionAndShortcutText) {
    const struct {
        int command;
        const char* caption;
    } items[] = {
        {kCmdNew, "&Yeni\tCtrl+N"},
        {kCmdOpen, "&Ac\tCtrl+O"},
        {kCmdSave, "&Kaydet\tCtrl+S"},
        {kCmdSaveAs, "&Olarak Kaydet...\tCtrl+R"},
        {kCmdExit, "&Cikis\tCtrl+X"},
        {kCmdRedo, "&Redo\tShift+Ctrl+Z"},
        {kCmdHideUnselected, "Secilmemisleri Gizle\tCtrl+Shift+G"},
        {kCmdCarve, "&Carve\tShift+Ctrl+C"},
        {kCmdToolBar, "&Alet Bari\tF7"},
        {kCmdButtonBar, "&Dugme Bari\tF8"},
        {kCmdPerspTextured, "D&esenli\tF12"},
        {kCmdGrid0125, "1/8"},
        {kCmdGridSmaller, "Grid'i kucult\t["},
        {kCmdModeCut, "Kes\tF5"},
        {kCmdGameCompile, "Zenka"},
    };
    for (const auto& item : items) {
        QAction* a = action(item.command);
        ASSERT_NE(a, nullptr) << item.command;
        EXPECT_EQ(a->text().toStdString(), item.caption);
        EXPECT_EQ(a->data().toInt(), item.command);
        EXPECT_EQ(a->objectName(), QString("cmd%1").arg(item.command));
        EXPECT_TRUE(a->shortcut().isEmpty()) << "keys go through the key handler, not accelerators";
    }
    // One number, two items.
    ASSERT_EQ(shell->menu().actions(kCmdObjectProperties).size(), 2u);
    EXPECT_EQ(shell->menu().actions(kCmdObjectProperties)[1]->text().toStdString(), "&Entity Ozellikleri\tCtrl+Enter");
}

TEST_F(MenuTest, TheBarHoldsEveryLineOfTheTableInOrder) {
    std::vector<int> shown;
    // Goes depth first through the submenus, which gives the order in which the lines are read on
    // screen. It is a std::function because the lambda has to call itself.
    std::function<void(QMenu*)> walk = [&](QMenu* menu) {
        for (QAction* a : menu->actions()) {
            if (a->menu()) walk(a->menu());
            else if (!a->isSeparator()) shown.push_back(a->data().toInt());
        }
    };
    for (QAction* top : shell->mainWindow()->menuBar()->actions()) walk(top->menu());
    // Lines with command 0 are skipped here, as the walk above skips separators and records no
    // number for a submenu's own entry.
    std::vector<int> table;
    for (const MenuLine& line : mainMenuLines())
        if (line.command != 0) table.push_back(line.command);
    EXPECT_EQ(shown, table);
}

TEST_F(MenuTest, OnlyCommandsWithAHandlerAreEnabled) {
    for (int command : {kCmdNew, kCmdOpen, kCmdSave, kCmdSaveAs, kCmdExit, kCmdToolBar, kCmdButtonBar, kCmdGrid64})
        EXPECT_TRUE(action(command)->isEnabled()) << command;
    for (int command : {kCmdUndo, kCmdRedo, kCmdGroup, kCmdHideSelected})
        EXPECT_FALSE(action(command)->isEnabled()) << command;
    // A handler added later enables its item.
    EXPECT_FALSE(action(kCmdGameKavak)->isEnabled());
    shell->commands.add(kCmdGameKavak, [](Shell&) {});
    // Adding the handler does not have to touch the menu: the test refreshes the enabled state
    // itself, with the changed command table.
    shell->menu().updateEnabled(shell->commands);
    EXPECT_TRUE(action(kCmdGameKavak)->isEnabled());
}

TEST_F(MenuTest, ClickingABarItemTogglesTheBarAndItsCheckMarkOnce) {
    EXPECT_FALSE(action(kCmdButtonBar)->isChecked());
    // If one click flipped the mark twice, for example in the action and again in the handler, it
    // would end unchecked here.
    action(kCmdButtonBar)->trigger();
    EXPECT_TRUE(shell->IsButtonBarShown());
    EXPECT_TRUE(action(kCmdButtonBar)->isChecked());
    ASSERT_NE(shell->state.buttonBar, nullptr);
    EXPECT_EQ(shell->state.buttonBar->objectName(), "dialog159");
    action(kCmdButtonBar)->trigger();
    EXPECT_FALSE(shell->IsButtonBarShown());
    // Hiding the bar also clears the pointer in the shell state, so code that uses the bar must
    // look it up again after each toggle.
    EXPECT_EQ(shell->state.buttonBar, nullptr);
}

TEST_F(MenuTest, RadioItemsKeepExactlyOneMark) {
    action(kCmdGrid32)->trigger();
    EXPECT_FLOAT_EQ(globals->options.smallgrid, 32.0f);
    action(kCmdPerspWire)->trigger();
    EXPECT_EQ(shell->state.view.perspectiveMode, kPerspectiveWire);
    action(kCmdModeCut)->trigger();
    EXPECT_EQ(shell->state.view.workMode, kWorkCut);
    const std::vector<std::vector<int>> groups = {
        {kCmdGrid0125, kCmdGrid025, kCmdGrid05, kCmdGrid1, kCmdGrid2, kCmdGrid4, kCmdGrid8, kCmdGrid16, kCmdGrid32,
         kCmdGrid64},
        {kCmdPerspWire, kCmdPerspFlat, kCmdPerspTextured},
        {kCmdModeModify, kCmdModePlaceEntity, kCmdModePlaceBrush, kCmdModeTexture, kCmdModeCut},
    };
    // Holds one command from each group. The loop checks the marked item and its unmarked
    // neighbours alike, so a mark left on an earlier choice fails, and so does a group that loses
    // its mark when another group changes.
    const std::set<int> marked = {kCmdGrid32, kCmdPerspWire, kCmdModeCut};
    for (const auto& group : groups)
        for (int command : group) EXPECT_EQ(action(command)->isChecked(), marked.count(command) == 1) << command;
}

TEST_F(MenuTest, WebItemsAskTheDesktopToOpenTheShortcutFiles) {
    // Drops what start-up recorded, because the whole event list is compared below.
    platform.events.clear();
    action(kCmdWebSite)->trigger();
    action(kCmdForum)->trigger();
    const std::vector<std::string> expected = {"shell:" + dir.string() + "/belvo.url",
                                               "shell:" + dir.string() + "/forum.url"};
    EXPECT_EQ(platform.events, expected);
}

}  // namespace

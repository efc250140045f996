#include <QAction>

#include "ShellFixture.h"
#include "app/MainMenu.h"
#include "app/MenuCommands.h"
#include "views/KeyCodes.h"

namespace {

class KeyHandlerTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        writeSampleOptions("toolbaron 0\ndlgbaron 0\n");
        start();
        mapPath = (dir / "titled.map").string();
        shell->state.currentFileName = mapPath;
    }
    // Holds the keys (as the views' key-down does), presses the last one, releases all.
    void press(std::initializer_list<int> keys) {
        int last = 0;
        for (int k : keys) shell->state.keyDown[k] = 1, last = k;
        shell->HandleKey(last);
        for (int k : keys) shell->state.keyDown[k] = 0;
    }
    bool saved() const { return std::filesystem::exists(mapPath); }
    std::string mapPath;
};

TEST_F(KeyHandlerTest, CtrlSSavesTheTitledMapButNotWhileCtrlTIsHeld) {
    press({kVkControl, 'T', 'S'});
    EXPECT_FALSE(saved());
    press({kVkControl, 'S'});
    EXPECT_TRUE(saved());
}

TEST_F(KeyHandlerTest, FunctionKeyActsAndTheHeldRowsStillApply) {
    shell->SetWorkMode(kWorkCut);
    shell->state.keyDown[kVkControl] = 1;
    shell->state.keyDown['S'] = 1;
    shell->state.keyDown[kVkF1] = 1;
    shell->HandleKey(kVkF1);
    EXPECT_EQ(shell->state.view.workMode, kWorkModify);
    EXPECT_TRUE(saved());
}

TEST_F(KeyHandlerTest, GridKeysStopAtTheirLimits) {
    const struct {
        float start;
        int key;
        float result;
        int marked;
    } cases[] = {
        {8.0f, kVkOpenBracket, 4.0f, kCmdGrid4},     {8.0f, kVkCloseBracket, 16.0f, kCmdGrid16},
        {0.125f, kVkOpenBracket, 0.125f, kCmdGrid0125}, {64.0f, kVkCloseBracket, 64.0f, kCmdGrid64},
        {0.1f, kVkOpenBracket, 0.125f, kCmdGrid8},   {100.0f, kVkCloseBracket, 64.0f, kCmdGrid8},
    };
    for (const auto& c : cases) {
        shell->SetGridSize(c.start);
        press({c.key});
        EXPECT_FLOAT_EQ(globals->options.smallgrid, c.result) << c.start;
        EXPECT_TRUE(shell->menu().isChecked(c.marked)) << c.start;
    }
}

TEST_F(KeyHandlerTest, F7AndF8ToggleTheBars) {
    press({kVkF1 + 7});
    EXPECT_TRUE(shell->IsButtonBarShown());
    press({kVkF1 + 6});
    EXPECT_TRUE(shell->IsToolBarShown());
    press({kVkF1 + 7});
    EXPECT_FALSE(shell->IsButtonBarShown());
    EXPECT_TRUE(shell->IsToolBarShown());
}

TEST_F(KeyHandlerTest, F6CyclesTheSelectionKinds) {
    const int expected[] = {kSelectVertices, kSelectTriangles, kSelectEdges, kSelectObjects};
    for (int kind : expected) {
        press({kVkF1 + 5});
        EXPECT_EQ(shell->state.view.selectionKind, kind);
    }
}

TEST_F(KeyHandlerTest, CtrlXClosesTheEditor) {
    press({kVkControl, 'X'});
    EXPECT_TRUE(shell->isShutDown());
    EXPECT_TRUE(std::filesystem::exists(dir / "divudire.ini"));
}

}  // namespace

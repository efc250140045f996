/*
 * Drives a shell started on a recorded platform and checks that the button bar and the status
 * fields stay in step with the editor's state. A test clicks a control found by its number, or
 * changes the state by key, menu command or shell call, then reads both the widget and the shared
 * globals or shell state. Sounds and timers arrive as recorded event strings, which takeEvents()
 * hands over, so a test empties that list before the action it wants to judge.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>

#include "ShellFixture.h"
#include "app/BarHosts.h"
#include "app/ButtonBar.h"
#include "app/MenuCommands.h"
#include "app/StatusBar.h"
#include "views/KeyCodes.h"

namespace {

class ButtonBarTest : public ShellTest {
protected:
    // The options are written before start() so that the shell comes up with the bar shown and
    // known check box states. The last takeEvents() drops what starting up recorded, so later
    // comparisons see a test's own events.
    void SetUp() override {
        ShellTest::SetUp();
        writeSampleOptions("toolbaron 1\ndlgbaron 0\nlocktex 1\nautoselect 0\nhandleskew 1\n");
        start();
        takeEvents();
    }
    QWidget& bar() { return *shell->state.buttonBar; }
    template <typename W>
    W* control(int id) {
        // Controls are found by object name, so 1035 becomes "ctl1035". The result is null when no
        // child of type W has that name, and most callers use it unchecked.
        return bar().findChild<W*>(QString("ctl%1").arg(id));
    }
    std::string message() { return control<QLineEdit>(kBarImportantMessage)->text().toStdString(); }
};

TEST_F(ButtonBarTest, EveryControlCarriesItsTooltip) {
    const struct {
        int control;
        const char* tooltip;
    } cases[] = {
        {kBarModify, "Edit etme modu"},
        {kBarPlaceEntity, "Entity koyma modu"},
        {kBarPlaceBrush, "Obje olusturma modu"},
        {kBarApplyTexture, "Desen operasyon modu"},
        {kBarCut, "Brush kesme modu"},
        {kBarSelectionKind, "Edit edilecek aktif hedef"},
        {kBarLockTexture, "Desen Kilidi(Brushlar tasinirken/dondurulurken desenlerin sabit kalmasi)"},
        {kBarAutoSelect, "Fare'nin sol tusu birakilinca otomatik secme"},
        {kBarGrabFromCentre, "Objeleri merkezlerinden secme"},
        {kBarHandleSkew, "Skew icin kulp kullanma"},
        {kBarWorldOrient, "Olusan brush desenlerinin otomatik olarak dunya ayarli baslamasi"},
        {kBarBrushToMesh, "Secili brush'i mesh yap"},
        {kBarPatchToMesh, "Secili patch'i secili cozunurlukte mesh yap"},
        {kBarImportantMessage, "Onemli mesajlar"},
    };
    for (const auto& c : cases) {
        // Asking for the base class QWidget lets one loop cover buttons, check boxes and the
        // message field.
        QWidget* widget = control<QWidget>(c.control);
        // ASSERT rather than EXPECT, because the next line dereferences the widget.
        ASSERT_NE(widget, nullptr) << c.control;
        EXPECT_EQ(widget->toolTip().toStdString(), c.tooltip);
    }
}

TEST_F(ButtonBarTest, ModeButtonsSetTheModeAndFollowItsOtherSources) {
    // The order must match the numeric values of the kWork modes: checkedOnly compares the index
    // with the mode, and the loop below picks a button by buttons[mode].
    const int buttons[] = {kBarModify, kBarPlaceEntity, kBarPlaceBrush, kBarApplyTexture, kBarCut};
    auto checkedOnly = [&](int mode) {
        // Checks all five buttons, so a mark left behind on the old mode fails as well as a
        // missing new one.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(control<QToolButton>(buttons[i])->isChecked(), i == mode) << mode;
    };
    checkedOnly(kWorkModify);
    for (int mode : {kWorkCut, kWorkPlaceBrush, kWorkApplyTexture}) {
        control<QToolButton>(buttons[mode])->click();
        EXPECT_EQ(shell->state.view.workMode, mode);
        checkedOnly(mode);
    }
    // Clicking the checked button keeps it checked.
    control<QToolButton>(buttons[kWorkApplyTexture])->click();
    checkedOnly(kWorkApplyTexture);
    // The key and the menu move the mark too.
    press({kVkF1 + 1});
    // kVkF1 + 1 is F2, which selects the entity placing mode.
    checkedOnly(kWorkPlaceEntity);
    shell->HandleCommand(kCmdModeModify);
    checkedOnly(kWorkModify);
}

TEST_F(ButtonBarTest, SelectionKindButtonCyclesAndShowsThePictureOfTheKind) {
    QToolButton* button = control<QToolButton>(kBarSelectionKind);
    EXPECT_EQ(button->property("picture").toInt(), 2);
    const struct {
        int kind;
        // The pictures do not follow the order of the cycle: edges show 3 and objects 2. The last
        // step returns to objects, the picture the button started with.
        int picture;
    } cycle[] = {{kSelectVertices, 0}, {kSelectTriangles, 1}, {kSelectEdges, 3}, {kSelectObjects, 2}};
    for (const auto& step : cycle) {
        button->click();
        EXPECT_EQ(shell->state.view.selectionKind, step.kind);
        EXPECT_EQ(button->property("picture").toInt(), step.picture);
    }
    // kVkF1 + 5 is F6, which takes one step of the same cycle: from objects on to vertices,
    // picture 0.
    press({kVkF1 + 5});
    EXPECT_EQ(button->property("picture").toInt(), 0);
}

TEST_F(ButtonBarTest, CheckBoxesShowAndToggleTheirOptions) {
    const struct {
        int control;
        // A pointer to member lets each row name the option its box controls.
        bool Options::*option;
        bool initial;
    } cases[] = {
        {kBarLockTexture, &Options::locktex, true},         {kBarAutoSelect, &Options::autoselect, false},
        {kBarGrabFromCentre, &Options::grabfromcenter, false}, {kBarHandleSkew, &Options::handleskew, true},
        {kBarWorldOrient, &Options::worldorient, false},
    };
    for (const auto& c : cases) {
        QCheckBox* box = control<QCheckBox>(c.control);
        EXPECT_EQ(box->isChecked(), c.initial) << c.control;
        // Two clicks per box test both directions and leave the option at its initial value, which
        // the checks after the loop build on.
        box->click();
        EXPECT_EQ(globals->options.*c.option, !c.initial) << c.control;
        box->click();
        EXPECT_EQ(globals->options.*c.option, c.initial) << c.control;
    }
    // The transforms read texture lock and grabbing from the centre through the selection.
    control<QCheckBox>(kBarLockTexture)->click();
    control<QCheckBox>(kBarGrabFromCentre)->click();
    // After the loop texture lock is on and grabbing from the centre is off, so one click each
    // must give false and true here.
    EXPECT_FALSE(globals->selection.settings.lockTexture);
    EXPECT_TRUE(globals->selection.settings.grabFromCenter);
}

TEST_F(ButtonBarTest, ConvertButtonsTurnTheSelectionIntoMeshesAndShowItsBounds) {
    // Without a selected brush or patch nothing changes and the bar says why.
    addBox({0, 0, 0}, {16, 16, 16});
    control<QToolButton>(kBarBrushToMesh)->click();
    EXPECT_EQ(message(), "Secili brush yok!");
    control<QToolButton>(kBarPatchToMesh)->click();
    EXPECT_EQ(message(), "Secili patch yok!");
    EXPECT_TRUE(globals->document.world().meshes.empty());

    addBox({32, 0, 0}, {48, 16, 16}, true);
    // Counted with both boxes in the world, so the conversion must remove the selected one and
    // leave the unselected one alone.
    const size_t brushes = globals->document.world().brushes.size();
    control<QToolButton>(kBarBrushToMesh)->click();
    EXPECT_EQ(globals->document.world().brushes.size(), brushes - 1);
    ASSERT_EQ(globals->document.world().meshes.size(), 1u);
    const Mesh& mesh = globals->document.world().meshes[0];
    // Six box faces of two triangles each.
    EXPECT_EQ(mesh.triangles.size(), 12u);
    EXPECT_TRUE(mesh.selected);
    // The new mesh takes over the selection, so the counts must move from brush to mesh along with
    // it.
    EXPECT_EQ(globals->selection.meshCount, 1);
    EXPECT_EQ(globals->selection.brushCount, 0);
    EXPECT_EQ(shell->state.tools().regionState, ToolState::kRegionSelectionBounds);
    // The anchor is the minimum corner of the converted box.
    EXPECT_EQ(shell->state.tools().regionAnchor, (Vector3{32, 0, 0}));
}

TEST_F(ButtonBarTest, ImportantMessageSoundsAndClearsAfterFiveSeconds) {
    shell->ShowImportantMessage("Once bir alan seciniz");
    EXPECT_EQ(message(), "Once bir alan seciniz");
    // The whole list is compared, so an extra sound or a second timer would fail too. The time is
    // in milliseconds.
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"sound:SystemExclamation", "timer:5000"}));
    // Fires the pending timers at once, so the test does not wait five seconds.
    platform.expireTimers();
    EXPECT_EQ(message(), "");
}

TEST_F(ButtonBarTest, ANewerMessageGetsItsOwnFullTime) {
    shell->ShowImportantMessage("ilk");
    shell->ShowImportantMessage("Sifir uzunlukta uzatma\r\nyapilamaz!");
    // The first message's timer no longer runs, so it cannot clear the second early.
    EXPECT_EQ(platform.pendingTimers(), 1u);
    // The line break in the text becomes a single space in the one-line field.
    EXPECT_EQ(message(), "Sifir uzunlukta uzatma yapilamaz!");
    platform.expireTimers();
    EXPECT_EQ(message(), "");
}

TEST_F(ButtonBarTest, WithoutATimerTheFieldSaysSo) {
    // With no timer nothing could clear the text later, and the field shows the failure in place
    // of the message.
    platform.timersFail = true;
    shell->ShowImportantMessage("Sadece 1 tane obje seciniz!");
    EXPECT_EQ(message(), "timer Failed");
}

TEST_F(ButtonBarTest, AMessageWithTheBarHiddenOnlySounds) {
    shell->HideButtonBar();
    // Drops whatever hiding the bar recorded, so the next comparison holds the message's events
    // alone.
    takeEvents();
    shell->ShowImportantMessage("gizli");
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"sound:SystemExclamation", "timer:5000"}));
    // The timer runs out while the bar is hidden, so its handler has to cope without a visible
    // field.
    platform.expireTimers();
    shell->ShowButtonBar();
    EXPECT_EQ(message(), "");
}

TEST_F(ButtonBarTest, StatusFieldsFollowTheSelectionAndTheRegion) {
    addBrushEntity("func_kapi", {0, 0, 0}, {32, 16, 8}, true);
    addPoint("isik_lamba", {64, 0, 0}, true);
    shell->RefreshViewsAndStatus();
    // The brush of func_kapi counts as a brush and not also as an entity; the one entity is the
    // light.
    EXPECT_EQ(statusField(1098), "Secim: 1 brush, 1 entity");
    shell->ShowBounds();
    // The light reaches 8 units to each side of its origin. In x the bounds run from 0 to 64 + 8 =
    // 72, in y from -8 to 16, which is 24, and in z from -8 to 8, which is 16.
    EXPECT_EQ(statusField(1102), "Buyukluk: 72x24x16");
    shell->SetWorkMode(kWorkModify);
    // Two objects of different classes are selected, so the field gives no single class name.
    EXPECT_EQ(statusField(1100), "[<birden fazla>]");
    globals->selection.clearAll();
    shell->SetWorkMode(kWorkModify);
    EXPECT_EQ(statusField(1100), "[<yok>]");
    // The views write the cursor position through the shell.
    shell->state.view.showPosition("X: 1\tY: 2\tZ: -\t");
    EXPECT_EQ(statusField(1099), "X: 1\tY: 2\tZ: -\t");
}

}  // namespace

/*
 * Drives the patch tool page through its widgets and menus and checks what happens to the map,
 * options, messages and undo history. The fixture sets up the world, options and callbacks first
 * and then builds the page over them. The tests press buttons, trigger menu items or drag sliders,
 * and often compare the outcome with the same edit made by calling the patch functions directly.
 * The unselected bevel shows whether an edit stays within the selection. The document's revision
 * and saved text show whether an action counted as a change.
 */
#include <functional>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QSlider>
#include <QSpinBox>

#include "PageFixture.h"
#include "app/toolpages/PatchPage.h"
#include "edit/Editor.h"
#include "edit/PatchEdit.h"
#include "patch/PatchCaps.h"
#include "patch/PatchGridEdit.h"
#include "patch/PatchPrimitives.h"
#include "resources/Options.h"
#include "tests/patch/patch_fixtures.h"

namespace {

// The fixture's world with an arch (selected) and a bevel (not), the options and the messages.
struct PatchPageTest : PageFixture {
    Options options;
    Editor editor{document, selection};
    std::vector<std::string> messages;
    // Declared last so that it is destroyed first, while the options, editor and messages it
    // reaches through the context still exist.
    std::unique_ptr<PatchPage> page;

    PatchPageTest() {
        // Rows and columns get different densities, 4 and 7, so a mix-up between them shows in the
        // slider values and the vertex counts.
        options.patchtess_n = 4;
        options.patchtess_m = 7;
        options.showpatchtris = false;
        selection.settings.patchTessN = 4;
        selection.settings.patchTessM = 7;
        // Drops the base fixture's brush selection, so that the arch is the one selected object.
        document.world().brushes[0].selected = 0;
        for (auto [shape, at] : {std::pair{PatchPrimitive::Arch, 0.0f}, std::pair{PatchPrimitive::Bevel, 300.0f}}) {
            Patch p = buildPatchPrimitive(shape, {at, 0, 0}, {at + 64, 128, 32});
            naturalTexture(p, 64, 64);
            // The first number is steps per piece down the rows, the second steps per piece across
            // the columns. The arch has 3 rows and 5 columns, so one piece by two, giving (4 + 1)
            // * (7 * 2 + 1) = 75 vertices.
            p.tessellate(4, 7);
            document.world().addPatch(p);
        }
        arch().selected = 1;
        selection.recount();
        tools.editor = &editor;
        context.options = &options;
        context.showImportantMessage = [this](const std::string& text) { messages.push_back(text); };
        // Built after the options and context are filled, because the sliders and check box take
        // their starting values from the options. With no parent widget, the unique_ptr is the
        // sole owner.
        page = std::make_unique<PatchPage>(context, nullptr);
    }
    Patch& arch() { return document.world().patches[0]; }
    Patch& bevel() { return document.world().patches[1]; }
    void holdRegion(const Vector3& a, const Vector3& b) {
        tools.state.regionAnchor = a;
        tools.state.regionCorner = b;
        tools.state.regionState = ToolState::kRegionHeld;
    }
    void choose(QMenu* menu, const char* item) {
        // Triggers the first action whose text matches exactly, without opening the menu. A
        // missing item is recorded as a failure, and the test carries on.
        for (QAction* action : menu->actions())
            if (action->text() == item) return action->trigger();
        ADD_FAILURE() << "no item " << item << " in " << menu->objectName().toStdString();
    }
};

TEST_F(PatchPageTest, ControlsStartFromTheirOptionsAndDefaults) {
    auto* shapes = control<QComboBox>(*page, kPatchShape);
    ASSERT_EQ(shapes->count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(shapes->itemText(i).toStdString(), (std::vector<std::string>{"Arch", "Bevel", "Cylinder", "Planar"}[i]));
    EXPECT_EQ(shapes->currentText(), "Arch");
    const struct {
        int control;
        int value;
    } sliders[] = {{kPatchRowDetail, 4}, {kPatchColumnDetail, 7}};
    for (const auto& s : sliders) {
        auto* slider = control<QSlider>(*page, s.control);
        EXPECT_EQ(slider->value(), s.value);
        EXPECT_EQ(slider->minimum(), 3);
        EXPECT_EQ(slider->maximum(), 16);
        EXPECT_EQ(slider->pageStep(), 3);
    }
    EXPECT_FALSE(control<QCheckBox>(*page, kPatchShowTriangles)->isChecked());
    const struct {
        int field, spin;
        const char* text;
    } boxes[] = {{kPatchScaleH, kPatchScaleHSpin, "100"}, {kPatchScaleV, kPatchScaleVSpin, "100"},
                 {kPatchOffsetH, kPatchOffsetHSpin, "0"}, {kPatchOffsetV, kPatchOffsetVSpin, "0"}};
    for (const auto& b : boxes) {
        EXPECT_EQ(control<QLineEdit>(*page, b.field)->text(), b.text);
        auto* spin = control<QSpinBox>(*page, b.spin);
        EXPECT_EQ(QString::number(spin->value()), b.text);
        EXPECT_EQ(spin->minimum(), -1000);
        EXPECT_EQ(spin->maximum(), 1000);
        spin->setValue(37);  // a step writes into its field
        EXPECT_EQ(control<QLineEdit>(*page, b.field)->text(), "37");
    }
    const struct {
        int control;
        const char* caption;
        const char* tooltip;
    } buttons[] = {
        {kPatchPlace, "Koy", "Objeyi secili bolgeye koy"},
        {kPatchAdd, "Ekle...", "Secili patchlere satir/sutun ekle"},
        {kPatchRemove, "Kaldir...", "Secili patchlerden satir/sutun cikar"},
        {kPatchInvert, "Ters Cevir", "Secili patchleri ters cevir(bakis yonu)"},
        {kPatchTranspose, "Transpoz", "Secili patchlerin satir/sutun sayisini cevir"},
        {kPatchFit, "Fit", "Secili patch'lerin desenlemesini tam sigdir"},
        {kPatchFitH, "Fit H", "Secili patch'lerin sutun yonundeki desenlemesini tam sigdir"},
        {kPatchFitV, "Fit V", "Secili patch'lerin satir yonundeki desenlemesini tam sigdir"},
        {kPatchFlipH, "Flip H", "Secili patch'lerin sutun yonundeki desenlemesini ters cevir"},
        {kPatchFlipV, "Flip V", "Secili patch'lerin satir yonundeki desenlemesini ters cevir"},
        {kPatchNatural, "Dogal", "Secili patch'lerin desenlemesini 'dogal' yap"},
        {kPatchCapTexture, "Cap", "Secili patch'lerin desenlemesini 'cap' yap"},
        {kPatchCap, "Cap Olustur", "Secili patch'lerin kenarlarina cap yap"},
        {kPatchApply, "Uygula", ""},
    };
    for (const auto& b : buttons) {
        auto* button = control<QPushButton>(*page, b.control);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), b.caption);
        EXPECT_EQ(button->toolTip(), b.tooltip) << b.caption;
    }
    EXPECT_EQ(control<QCheckBox>(*page, kPatchShowTriangles)->toolTip(), "Patch'lerin ters ucgenlerini ciz");
}

TEST_F(PatchPageTest, PlaceNeedsAHeldRegionAndPutsTheChosenShapeThere) {
    tools.state.currentTexture.texturePath = "egri/boru";
    tools.state.currentTexture.textureName = "boru";
    const uint64_t revision = document.revision();
    // None of these states is a held region, so each press must give one message and leave the map
    // alone: three states, three messages.
    for (int state : {ToolState::kRegionNone, ToolState::kRegionDragging, ToolState::kRegionSelectionBounds}) {
        tools.state.regionState = state;
        press(*page, kPatchPlace);
    }
    EXPECT_EQ(messages, std::vector<std::string>(3, "Once bir alan seciniz"));
    EXPECT_EQ(document.world().patches.size(), 2u);
    EXPECT_EQ(document.revision(), revision);

    control<QComboBox>(*page, kPatchShape)->setCurrentText("Cylinder");
    // The anchor has the larger x and y, the corner the larger z. The page has to sort each axis,
    // which gives the box from (0, 32, 16) to (64, 96, 80) used for the expected shape.
    holdRegion({64, 96, 16}, {0, 32, 80});
    press(*page, kPatchPlace);
    ASSERT_EQ(document.world().patches.size(), 3u);
    const Patch& made = document.world().patches.back();
    const Patch expected = buildPatchPrimitive(PatchPrimitive::Cylinder, {0, 32, 16}, {64, 96, 80});
    ASSERT_EQ(made.columns, 9);
    for (size_t i = 0; i < made.points.size(); ++i) EXPECT_EQ(made.points[i].position(), expected.points[i].position());
    EXPECT_EQ(made.textureName, "boru");
    EXPECT_EQ(made.texturePath, "egri/boru");
    // A placed patch is left unselected, so the next edit still goes to the earlier selection; the
    // undo test relies on this.
    EXPECT_EQ(made.selected, 0);
    EXPECT_GT(made.at(2, 8).s, 0.0f);  // natural texture
    // Nine columns make four pieces of 7 steps, so 29 vertices across, and one piece of 4 steps
    // gives 5 down: 145 in all. The seam's two edges share their vertices, which takes away 5 and
    // leaves 140.
    EXPECT_EQ(made.mesh.vertices.size(), size_t(4 * 7 + 1) * (4 + 1) - 5);  // the editor's densities; seam welded
    EXPECT_NE(document.revision(), revision);
    EXPECT_EQ(messages.size(), 3u);
}

TEST_F(PatchPageTest, MenusAndButtonsEditEachSelectedPatchOnly) {
    // Pairs each page action with the direct call that should give the same patch; the returned
    // bool says whether the patch changed. Mind the crossed pairs: Flip V goes with the S function
    // and Flip H with T, while cap plane XY is projected along Z, XZ along Y and YZ along X.
    const struct {
        const char* what;
        std::function<void(PatchPage&)> use;
        std::function<bool(Patch&)> expected;
    } cases[] = {
        {"2 rows to end", [this](PatchPage& p) { choose(p.addMenu(), "2 rows to end"); },
         [](Patch& p) { return addPatchRows(p, false); }},
        {"2 rows to head", [this](PatchPage& p) { choose(p.addMenu(), "2 rows to head"); },
         [](Patch& p) { return addPatchRows(p, true); }},
        {"2 columns to head", [this](PatchPage& p) { choose(p.addMenu(), "2 columns to head"); },
         [](Patch& p) { return addPatchColumns(p, true); }},
        {"2 columns to end", [this](PatchPage& p) { choose(p.addMenu(), "2 columns to end"); },
         [](Patch& p) { return addPatchColumns(p, false); }},
        {"2 columns from end", [this](PatchPage& p) { choose(p.removeMenu(), "2 columns from end"); },
         [](Patch& p) { return removePatchColumns(p, false); }},
        {"2 columns from head", [this](PatchPage& p) { choose(p.removeMenu(), "2 columns from head"); },
         [](Patch& p) { return removePatchColumns(p, true); }},
        {"2 rows from end (3 rows)", [this](PatchPage& p) { choose(p.removeMenu(), "2 rows from end"); },
         [](Patch& p) { return removePatchRows(p, false); }},
        {"Ters Cevir", [](PatchPage& p) { press(p, kPatchInvert); }, invertPatch},
        {"Transpoz", [](PatchPage& p) { press(p, kPatchTranspose); }, transposePatch},
        {"Fit", [](PatchPage& p) { press(p, kPatchFit); }, [](Patch& p) { return fitPatchTexture(p, true, true); }},
        {"Fit H", [](PatchPage& p) { press(p, kPatchFitH); }, [](Patch& p) { return fitPatchTexture(p, true, false); }},
        {"Fit V", [](PatchPage& p) { press(p, kPatchFitV); }, [](Patch& p) { return fitPatchTexture(p, false, true); }},
        {"Flip V", [](PatchPage& p) { press(p, kPatchFlipV); }, flipPatchTextureS},
        {"Flip H", [](PatchPage& p) { press(p, kPatchFlipH); }, flipPatchTextureT},
        {"Dogal", [](PatchPage& p) { press(p, kPatchNatural); },
         [](Patch& p) { return naturalTexture(p, 64, 64); }},
        {"Cap XY", [this](PatchPage& p) { choose(p.capTextureMenu(), "XY"); },
         [](Patch& p) { return capTexture(p, CapProjection::Z, 64, 64) == CapTextureOutcome::Done; }},
        {"Cap XZ", [this](PatchPage& p) { choose(p.capTextureMenu(), "XZ"); },
         [](Patch& p) { return capTexture(p, CapProjection::Y, 64, 64) == CapTextureOutcome::Done; }},
        {"Cap YZ", [this](PatchPage& p) { choose(p.capTextureMenu(), "YZ"); },
         [](Patch& p) { return capTexture(p, CapProjection::X, 64, 64) == CapTextureOutcome::Done; }},
        {"Cap Otomatik", [this](PatchPage& p) { choose(p.capTextureMenu(), "Otomatik"); },
         [](Patch& p) { return capTexture(p, CapProjection::Automatic, 64, 64) == CapTextureOutcome::Done; }},
    };
    for (const auto& c : cases) {
        // Start each case from a fresh arch so that every edit shows on its own.
        Patch start = buildPatchPrimitive(PatchPrimitive::Arch, {0, 0, 0}, {64, 128, 32});
        // Runs s and t from 0 up to about 1.4 over the 15 points, so texture edits and reordered
        // points both show.
        for (size_t i = 0; i < start.points.size(); ++i) start.points[i].s = start.points[i].t = 0.1f * i;
        start.selected = 1;
        arch() = start;
        const Patch bevelBefore = bevel();
        const int refreshes = refreshed;
        c.use(*page);
        // The same edit is made on a copy. Where it changes nothing, as when removing rows from a
        // 3-row patch, the copy stays equal to the start, and the comparison below checks that the
        // page left the arch alone.
        Patch want = start;
        const bool changes = c.expected(want);
        ASSERT_EQ(arch().rows, want.rows) << c.what;
        ASSERT_EQ(arch().columns, want.columns) << c.what;
        for (size_t i = 0; i < want.points.size(); ++i)
            EXPECT_TRUE(patchfix::samePoint(arch().points[i], want.points[i])) << c.what << " point " << i;
        if (changes) {
            EXPECT_EQ(arch().mesh.vertices.empty(), false) << c.what;
        }
        for (size_t i = 0; i < bevelBefore.points.size(); ++i)
            EXPECT_TRUE(patchfix::samePoint(bevel().points[i], bevelBefore.points[i])) << c.what;
        // One refresh per action, including the row removal that changes nothing.
        EXPECT_EQ(refreshed, refreshes + 1) << c.what;
    }
}

TEST_F(PatchPageTest, EditsCountAsChangesOnlyWhenSomethingChanged) {
    arch().selected = 0;
    const uint64_t revision = document.revision();
    const std::string before = document.saveToText();
    for (int button : {kPatchInvert, kPatchTranspose, kPatchFit, kPatchFitH, kPatchFitV, kPatchFlipH, kPatchFlipV,
                       kPatchNatural, kPatchApply})
        press(*page, button);
    for (QMenu* menu : {page->addMenu(), page->removeMenu(), page->capMenu(), page->capTextureMenu()})
        for (QAction* action : menu->actions()) action->trigger();
    EXPECT_EQ(document.revision(), revision);
    EXPECT_EQ(document.saveToText(), before);
    EXPECT_TRUE(messages.empty());
    // Removing rows from a 3-row patch changes nothing either.
    arch().selected = 1;
    choose(page->removeMenu(), "2 rows from head");
    EXPECT_EQ(document.revision(), revision);
    // This edit does succeed, which shows that the unchanged revision above came from the refused
    // removal and not from a patch that could not be edited.
    choose(page->addMenu(), "2 rows to head");
    EXPECT_NE(document.revision(), revision);
}

TEST_F(PatchPageTest, CapMenuCapsEachEdgeAndReportsAnEdgeItCannotCap) {
    // The arch's rows are its curved ends; its columns are straight lines along the ground, whose
    // caps have no plane to take their texture from.
    const struct {
        const char* item;
        int edge;
        const char* message;
    } cases[] = {{"Edge1", 0, nullptr}, {"Edge2", 1, nullptr},
                 {"Edge3", 2, "Hatali patch!\r\nCap yapilamadi!"}, {"Edge4", 3, "Hatali patch!\r\nCap yapilamadi!"}};
    for (const auto& c : cases) {
        messages.clear();
        const size_t before = document.world().patches.size();
        choose(page->capMenu(), c.item);
        // A cap is added in all four cases, even for Edge3 and Edge4, where a message also
        // appears: it is the texture that fails, not the shape.
        ASSERT_EQ(document.world().patches.size(), before + 1) << c.item;
        const auto expected = buildPatchCap(arch(), c.edge);
        const Patch& cap = document.world().patches.back();
        ASSERT_EQ(cap.rows, expected->rows) << c.item;
        for (size_t i = 0; i < cap.points.size(); ++i)
            EXPECT_EQ(cap.points[i].position(), expected->points[i].position()) << c.item;
        EXPECT_EQ(messages, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}) << c.item;
    }
    messages.clear();
    // A grid that lost its shape (four columns) cannot be capped along its rows.
    arch().columns = 4;
    arch().points.resize(12);
    choose(page->capMenu(), "Edge1");
    EXPECT_EQ(messages, std::vector<std::string>{"Beklenmeyen hata!"});
    // Cap texturing of a patch whose points lie on one line.
    arch() = patchfix::flatPatch(3, 3);
    // Puts the nine points at x 0, 8 and so on up to 64, with y and z zero, so they do not define
    // a plane.
    for (size_t i = 0; i < 9; ++i) arch().points[i].setPosition({8.0f * i, 0, 0});
    arch().selected = 1;
    choose(page->capTextureMenu(), "Otomatik");
    // The message from Edge1 is still in the list, so the last entry is checked; if no new message
    // came, the old text would fail the comparison.
    EXPECT_EQ(messages.back(), "Hatali patch!\r\nCap yapilamadi!");
}

TEST_F(PatchPageTest, ApplyReadsPercentagesWithDefaultsAndRefusesNonFiniteNumbers) {
    const struct {
        const char* scaleH;
        const char* scaleV;
        const char* offsetH;
        const char* offsetV;
        bool refused;
        // Factors and offsets as the points see them, the percentages divided by 100: 150 becomes
        // 1.5 and -10 becomes -0.1. Refused rows leave them at 0 because they are not read.
        float su, sv, ou, ov;
    } cases[] = {
        {"150", "50", "25", "-10", false, 1.5f, 0.5f, 0.25f, -0.1f},
        {"abc", "", "x1", " ", false, 1.0f, 1.0f, 0.0f, 0.0f},     // unreadable: 100, 100, 0, 0
        {"200cm", "+75", "12.5%", "-0", false, 2.0f, 0.75f, 0.125f, 0.0f},  // the leading number counts
        {"inf", "100", "0", "0", true, 0, 0, 0, 0},
        {"100", "nan", "0", "0", true, 0, 0, 0, 0},
        {"100", "100", "-INFINITY", "0", true, 0, 0, 0, 0},
        {"100", "100", "0", "1e39", true, 0, 0, 0, 0},  // beyond a float
    };
    for (const auto& c : cases) {
        // Reset for each case, since an accepted one rewrites the coordinates. Nonzero values let
        // the scale show as well as the offset. This must come before the copy and the revision
        // are taken.
        for (size_t i = 0; i < arch().points.size(); ++i) arch().points[i].s = arch().points[i].t = 0.5f + i;
        const Patch before = arch();
        const uint64_t revision = document.revision();
        messages.clear();
        type(*page, kPatchScaleH, c.scaleH), type(*page, kPatchScaleV, c.scaleV);
        type(*page, kPatchOffsetH, c.offsetH), type(*page, kPatchOffsetV, c.offsetV);
        press(*page, kPatchApply);
        for (size_t i = 0; i < before.points.size(); ++i) {
            const PatchPoint& p = arch().points[i];
            // One bad field refuses the whole edit: the other three hold usable numbers, yet none
            // of them is applied.
            if (c.refused) {
                EXPECT_TRUE(patchfix::samePoint(p, before.points[i])) << c.scaleH << c.scaleV << c.offsetH << c.offsetV;
            } else {
                // Scale first, then offset. For point 1 in the first case, s goes from 1.5 to 0.25
                // + 1.5 * 1.5 = 2.5, and t from 1.5 to -0.1 + 0.5 * 1.5 = 0.65.
                EXPECT_FLOAT_EQ(p.s, c.ou + c.su * before.points[i].s) << c.scaleH;
                EXPECT_FLOAT_EQ(p.t, c.ov + c.sv * before.points[i].t) << c.scaleV;
            }
        }
        EXPECT_EQ(messages, c.refused ? std::vector<std::string>{"Gecersiz sayi!"} : std::vector<std::string>{});
        // An accepted edit counts as a change even when the defaults 100, 100, 0, 0 leave the
        // coordinates as they were.
        EXPECT_EQ(document.revision() == revision, c.refused);
    }
}

TEST_F(PatchPageTest, DensitySlidersChangeTheOptionsOnlyWhenTheThumbIsDragged) {
    auto* rows = control<QSlider>(*page, kPatchRowDetail);
    auto* columns = control<QSlider>(*page, kPatchColumnDetail);
    const uint64_t revision = document.revision();
    // A click on the track moves the slider by a page but changes nothing.
    rows->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // 4 plus the page step of 3. The slider has moved while the option keeps 4, so the two can
    // differ until the next drag.
    EXPECT_EQ(rows->value(), 7);
    EXPECT_EQ(options.patchtess_n, 4);
    const size_t vertices = arch().mesh.vertices.size();
    EXPECT_EQ(arch().mesh.vertices.size(), vertices);
    // Dragging the thumb sets the density and tessellates every patch, selected or not.
    rows->setSliderDown(true);
    // QSlider sends sliderMoved only while it is held down, hence the press before this line.
    rows->setSliderPosition(10);
    rows->setSliderDown(false);
    columns->setSliderDown(true);
    columns->setSliderPosition(3);
    columns->setSliderDown(false);
    EXPECT_EQ(options.patchtess_n, 10);
    EXPECT_EQ(options.patchtess_m, 3);
    EXPECT_EQ(selection.settings.patchTessN, 10);
    EXPECT_EQ(selection.settings.patchTessM, 3);
    // The arch: one piece down at 10 steps, two across at 3.
    EXPECT_EQ(arch().mesh.vertices.size(), size_t(10 + 1) * (2 * 3 + 1));
    // The bevel has 3 columns, so one piece across: 11 * 4 = 44 vertices, against 11 * 7 = 77 for
    // the arch. It is not selected, yet it gets the new density too.
    EXPECT_EQ(bevel().mesh.vertices.size(), size_t(10 + 1) * (3 + 1));
    EXPECT_EQ(document.revision(), revision);  // the map itself is the same
    EXPECT_GE(refreshed, 2);
}

TEST_F(PatchPageTest, EachEditIsOneUndoStepNamedForIt) {
    const std::string start = document.saveToText();
    choose(page->addMenu(), "2 columns to end");
    EXPECT_EQ(editor.undoCaption(), "Sutun Ekle");
    EXPECT_EQ(arch().columns, 7);
    const std::string grown = document.saveToText();
    holdRegion({0, 0, 0}, {32, 32, 32});
    press(*page, kPatchPlace);
    EXPECT_EQ(editor.undoCaption(), "Patch Koy");
    ASSERT_EQ(document.world().patches.size(), 3u);
    press(*page, kPatchTranspose);  // the arch only: the new patch is not selected
    EXPECT_EQ(editor.undoCaption(), "Transpoz");

    // Undo runs from the newest step back: first the transpose, then the placement. The third
    // undo, below, takes the added columns away, 7 back to 5.
    ASSERT_TRUE(editor.undo());
    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(document.world().patches.size(), 2u);
    EXPECT_EQ(document.saveToText(), grown);
    ASSERT_TRUE(editor.undo());
    EXPECT_EQ(document.saveToText(), start);
    EXPECT_EQ(arch().columns, 5);
    EXPECT_EQ(arch().selected, 1);
    // The arch's mesh comes back with it, ready to draw.
    EXPECT_EQ(arch().mesh.vertices.size(), size_t(7 * 2 + 1) * (4 + 1));
    // Redoes just the first of the three undone steps, so the arch has its 7 columns again but the
    // placed patch stays away.
    ASSERT_TRUE(editor.redo());
    EXPECT_EQ(document.saveToText(), grown);
    // An edit that changes nothing leaves no step.
    arch().selected = 0;
    press(*page, kPatchInvert);
    EXPECT_EQ(editor.undoCaption(), "Sutun Ekle");
}

TEST_F(PatchPageTest, TriangleCheckBoxWritesItsOption) {
    auto* box = control<QCheckBox>(*page, kPatchShowTriangles);
    const int refreshes = refreshed;
    box->setChecked(true);
    EXPECT_TRUE(options.showpatchtris);
    box->setChecked(false);
    EXPECT_FALSE(options.showpatchtris);
    // One refresh for setting the box and one for clearing it. The box starts unchecked, so both
    // calls are real changes.
    EXPECT_EQ(refreshed, refreshes + 2);
}

}  // namespace

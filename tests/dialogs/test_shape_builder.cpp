/*
 * Checks the dialog that builds ready-made shapes, first by itself and then inside the editor. By
 * itself it gets hooks with a box, a texture and two callbacks, and the tests look at the brushes
 * handed to the place callback, the log lines, the messages and the painted preview. Choosing a
 * shape fills the fields and rebuilds the preview at once, while edited fields count only after
 * applying or placing. In the editor, a simulated Ctrl+K opens the dialog, and the test checks
 * where the new brush lands in the world.
 */
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <QAction>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "app/EditorGlobals.h"
#include "app/HeadlessPlatform.h"
#include "app/MainMenu.h"
#include "app/MainWindow.h"
#include "app/MenuCommands.h"
#include "app/Shell.h"
#include "app/dialogs/ShapeBuilderDialog.h"
#include "core/Console.h"
#include "core/MapFile.h"
#include "views/KeyCodes.h"
#include "views/OrthoView.h"

namespace {

// In the sorted order the list must have, so the position here is also the index in the combo box.
constexpr const char* kShapeNames[] = {"Ark", "Doner Merdiven", "Koni", "Merdiven", "Silindir"};

class ShapeBuilderTest : public ::testing::Test {
protected:
    // The box is a cube of side 64 around the origin, from which the expected coordinates follow.
    // Each call of the place hook adds one entry, so the size of placed counts placements and the
    // size of an entry counts the brushes of one shape.
    ShapeBuilderTest() {
        hooks.boxMin = {-32, -32, -32};
        hooks.boxMax = {32, 32, 32};
        hooks.texture.textureName = "tas/duvar";
        hooks.place = [this](std::vector<Brush>&& brushes) { placed.push_back(std::move(brushes)); };
        hooks.log = [this](const std::string& line) { logLines.push_back(line); };
    }

    // Field and label with the same index belong together; the dialog has six such pairs, 0 to 5.
    QLineEdit* field(QWidget& d, size_t i) { return control<QLineEdit>(&d, kShapeFields[i]); }
    QLabel* label(QWidget& d, size_t i) { return control<QLabel>(&d, kShapeLabels[i]); }
    // Emits activated by hand, as a user's pick would, because setting the index from code does
    // not emit that signal in Qt. The signal does not move the current entry either, so the
    // dialog's handler has to do it. An unknown name fails here, but the calling test goes on.
    void choose(ShapeBuilderDialog& d, const char* name) {
        QComboBox* list = control<QComboBox>(&d, kShapeList);
        const int index = list->findText(QString::fromLatin1(name));
        ASSERT_GE(index, 0) << name;
        list->activated(index);
    }
    // The preview as painted, and the colour at its middle.
    QImage picture(ShapeBuilderDialog& d) {
        // A missing preview gives an empty image instead of a crash. EXPECT is used because the
        // function returns a value.
        QWidget* view = d.findChild<QWidget*>(controlName(kShapePreview));
        EXPECT_NE(view, nullptr);
        return view ? view->grab().toImage() : QImage();
    }
    QColor middle(ShapeBuilderDialog& d) {
        const QImage image = picture(d);
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }

    HeadlessPlatform platform;
    ShapeBuilderHooks hooks;
    std::vector<std::vector<Brush>> placed;
    std::vector<std::string> logLines;
};

TEST_F(ShapeBuilderTest, OpensOnTheCylinderWithSortedShapesAndTheCameraDefaults) {
    ShapeBuilderDialog d(platform, hooks);
    EXPECT_EQ(d.objectName(), "dlg180");
    EXPECT_EQ(d.windowTitle(), "Nesne olustur");
    QComboBox* list = control<QComboBox>(&d, kShapeList);
    ASSERT_EQ(list->count(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list->itemText(i), kShapeNames[i]);
    EXPECT_EQ(list->currentText(), "Silindir");
    EXPECT_EQ(label(d, 0)->text(), "Kenar sayisi");
    EXPECT_EQ(field(d, 0)->text(), "16");
    // isHidden() tells whether the widget itself was hidden. isVisible() would be false for all of
    // them here, since the dialog is never shown.
    for (size_t i = 1; i < 6; ++i) EXPECT_TRUE(field(d, i)->isHidden()) << i;
    EXPECT_FALSE(field(d, 0)->isHidden());

    struct SliderCase {
        int id, low, high, value;
    };
    for (const SliderCase& s : {SliderCase{kShapeYaw, 1, 360, 45}, SliderCase{kShapePitch, 1, 360, 330},
                                SliderCase{kShapeDistance, 50, 1000, 200}}) {
        QSlider* slider = control<QSlider>(&d, s.id);
        ASSERT_NE(slider, nullptr) << s.id;
        EXPECT_EQ(slider->minimum(), s.low);
        EXPECT_EQ(slider->maximum(), s.high);
        EXPECT_EQ(slider->value(), s.value);
    }
    // The conversions to int give the brace list a single element type.
    for (int id : {kControlOk, kControlCancel, int{kShapeApply}, int{kShapeCameraReset}})
        EXPECT_NE(control<QPushButton>(&d, id), nullptr) << id;
    EXPECT_EQ(control<QPushButton>(&d, kControlOk)->text(), "Yerlestir");
}

TEST_F(ShapeBuilderTest, ChoosingAShapeShowsItsLabelsAndDefaults) {
    struct Case {
        const char* shape;
        std::vector<const char*> labels, values;
    };
    // The number of labels is also the number of fields in use; the rest of the six pairs must be
    // hidden.
    const Case cases[] = {
        {"Merdiven", {"Basamak sayisi", "Basamak yuksekligi", "Basamak derinligi"}, {"6", "12", "16"}},
        {"Doner Merdiven",
         {"Basamak sayisi", "Toplam derece", "Artis", "Basamak kalinligi", "Ic bosluk ( % )"},
         {"16", "270", "8", "12", "20"}},
        {"Ark",
         {"Parca sayisi(tek taraf)", "Cerceve genisligi", "Cerceve yuksekligi", "Ark Genisligi", "Ark Yuksekligi"},
         {"4", "256", "256", "200", "240"}},
        {"Silindir", {"Kenar sayisi"}, {"16"}},
    };
    ShapeBuilderDialog d(platform, hooks);
    // All shapes go through the same dialog one after another, so leftovers would show. The
    // cylinder, with one field, comes after the arch with five, and four pairs have to disappear
    // again.
    for (const Case& c : cases) {
        choose(d, c.shape);
        EXPECT_EQ(control<QComboBox>(&d, kShapeList)->currentText(), c.shape);
        for (size_t i = 0; i < 6; ++i) {
            const bool used = i < c.labels.size();
            EXPECT_EQ(field(d, i)->isHidden(), !used) << c.shape << " " << i;
            EXPECT_EQ(label(d, i)->isHidden(), !used) << c.shape << " " << i;
            if (!used) continue;
            EXPECT_EQ(label(d, i)->text(), c.labels[i]);
            EXPECT_EQ(field(d, i)->text(), c.values[i]);
        }
    }
    // The cone writes its label only: after the stairs its sides field still holds 6.
    choose(d, "Merdiven");
    choose(d, "Koni");
    EXPECT_EQ(label(d, 0)->text(), "Kenar sayisi");
    EXPECT_EQ(field(d, 0)->text(), "6");
    EXPECT_TRUE(field(d, 1)->isHidden());
    // The values are read from the field, so the cone would be built with the 6 left by the stairs
    // and not with the cylinder's 16.
    EXPECT_EQ(d.values().count, 6);
}

TEST_F(ShapeBuilderTest, PlaceBuildsTheShapeInTheCubeWithTheTextureAndCloses) {
    int result = -1;
    const QString seen = driveModal(
        [&](QDialog& dialog) {
            // driveModal hands over a plain QDialog. The unchecked cast holds because the run
            // below opens a ShapeBuilderDialog and no other dialog.
            auto& d = static_cast<ShapeBuilderDialog&>(dialog);
            choose(d, "Merdiven");
            field(d, 0)->setText("3");
            control<QPushButton>(&d, kControlOk)->click();
        },
        [&] { result = RunShapeBuilderDialog(nullptr, platform, hooks); });
    EXPECT_EQ(seen, "dlg180");
    EXPECT_EQ(result, 1);
    ASSERT_EQ(placed.size(), 1u);
    ASSERT_EQ(placed[0].size(), 3u);
    // Each step is one brush, 12 high and 16 deep by default, starting at the cube's lower corner
    // at -32. The third step therefore ends at y = -32 + 3 * 16 = 16 and z = -32 + 3 * 12 = 4.
    EXPECT_FLOAT_EQ(placed[0][2].bounds.max.y, 16.0f);
    EXPECT_FLOAT_EQ(placed[0][2].bounds.max.z, 4.0f);
    for (const Brush& b : placed[0])
        for (const Face& f : b.faces) EXPECT_EQ(f.texture.textureName, "tas/duvar");
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(ShapeBuilderTest, FieldsThatMakeNoShapeAreRefusedAndTheDialogStaysOpen) {
    struct Case {
        const char* shape;
        size_t field;
        const char* text;
        const char* named;
    };
    // Each row spoils one field and names the label that the warning must mention. "48" and "100"
    // do read as numbers but are refused as side counts, and "nan" is included because number
    // parsers commonly accept it although no comparison with it holds.
    const Case cases[] = {
        {"Silindir", 0, "48", "Kenar sayisi"},
        {"Silindir", 0, "abc", "Kenar sayisi"},
        {"Silindir", 0, "100", "Kenar sayisi"},
        {"Koni", 0, "-4", "Kenar sayisi"},
        {"Merdiven", 0, "0", "Basamak sayisi"},
        {"Merdiven", 1, "nan", "Basamak yuksekligi"},
        {"Merdiven", 2, "-16", "Basamak derinligi"},
        {"Doner Merdiven", 3, "0", "Basamak kalinligi"},
        {"Ark", 2, "", "Cerceve yuksekligi"},
    };
    for (const Case& c : cases) {
        // A new dialog for each row keeps a bad text from carrying over into the next one. It is
        // shown without a modal loop, since the visibility check below needs a shown window.
        ShapeBuilderDialog d(platform, hooks);
        d.show();
        choose(d, c.shape);
        field(d, c.field)->setText(c.text);
        // "Degisimi Uygula" refuses as placing does, and keeps the dialog open.
        platform.messages.clear();
        control<QPushButton>(&d, kShapeApply)->click();
        ASSERT_EQ(platform.messages.size(), 1u) << c.shape << " " << c.text;
        // Kept so that the warning from placing can be compared with it: both buttons must refuse
        // with the same words.
        const std::string applied = platform.messages.back().text;
        control<QPushButton>(&d, kControlOk)->click();
        EXPECT_TRUE(d.isVisible()) << c.shape << " " << c.text;
        EXPECT_EQ(platform.messages.back().text, applied) << c.shape << " " << c.text;
        // The result stays 0, so the refused click did not accept the dialog.
        EXPECT_EQ(d.result(), 0);
        ASSERT_FALSE(platform.messages.empty()) << c.shape << " " << c.text;
        EXPECT_NE(platform.messages.back().text.find(c.named), std::string::npos) << platform.messages.back().text;
        EXPECT_EQ(platform.messages.back().icon, MessageIcon::Warning);
        d.hide();
    }
    EXPECT_TRUE(placed.empty());
}

TEST_F(ShapeBuilderTest, CancelPlacesNothing) {
    const QString seen = driveModal(
        [&](QDialog& d) { control<QPushButton>(&d, kControlCancel)->click(); },
        [&] { EXPECT_EQ(RunShapeBuilderDialog(nullptr, platform, hooks), 0); });
    EXPECT_EQ(seen, "dlg180");
    EXPECT_TRUE(placed.empty());
}

TEST_F(ShapeBuilderTest, PreviewDrawsTheShapeAndFollowsTheFieldsOnApply) {
    ShapeBuilderDialog d(platform, hooks);
    // A pixel close to the corner, which the shape does not reach, stands for the empty
    // background.
    const QColor background = picture(d).pixelColor(2, 2);
    const QColor shape = middle(d);
    EXPECT_NE(shape, background);
    // The faces are yellowish: red and green alike, blue far below.
    EXPECT_NEAR(shape.red(), shape.green(), 2);
    EXPECT_LT(shape.blue(), shape.red() / 2);

    // An arch whose opening is wider than its frame: one log line and an empty preview, but
    // only once the change is applied.
    choose(d, "Ark");
    EXPECT_TRUE(logLines.empty());
    // The frame is 256 wide by default, so an opening of 300 cannot fit into it, while the default
    // 200 does.
    field(d, 3)->setText("300");
    // Typing alone does not rebuild the preview; the arch made when the shape was chosen is still
    // there.
    EXPECT_FALSE(d.previewShape().brushes.empty());
    control<QPushButton>(&d, kShapeApply)->click();
    // Exactly one line: neither choosing the arch nor painting it has logged anything.
    EXPECT_EQ(logLines, std::vector<std::string>{"Sucky adjustment1"});
    EXPECT_TRUE(d.previewShape().brushes.empty());
    EXPECT_EQ(middle(d), background);

    // Another shape fills the middle again.
    choose(d, "Silindir");
    // Choosing rebuilds without an apply, and the failed arch leaves nothing behind that would
    // keep the preview empty.
    EXPECT_NE(middle(d), background);
}

TEST_F(ShapeBuilderTest, SlidersTurnThePreviewAndResetBringsTheDefaultsBack) {
    ShapeBuilderDialog d(platform, hooks);
    choose(d, "Merdiven");
    // Taken at the default camera, to be compared pixel by pixel after the reset.
    const QImage before = picture(d);
    control<QSlider>(&d, kShapeYaw)->setValue(200);
    control<QSlider>(&d, kShapePitch)->setValue(20);
    control<QSlider>(&d, kShapeDistance)->setValue(900);
    // Sliders act on the camera at once, unlike the fields, which wait for an apply.
    EXPECT_EQ(d.camera().yawDegrees, 200.0f);
    EXPECT_EQ(d.camera().distance, 900.0f);
    EXPECT_NE(picture(d), before);
    control<QPushButton>(&d, kShapeCameraReset)->click();
    EXPECT_EQ(control<QSlider>(&d, kShapeYaw)->value(), 45);
    EXPECT_EQ(control<QSlider>(&d, kShapePitch)->value(), 330);
    EXPECT_EQ(control<QSlider>(&d, kShapeDistance)->value(), 200);
    EXPECT_EQ(picture(d), before);
}

}  // namespace

// The dialog inside the editor: Ctrl+K opens it and "Yerlestir" adds the shape to the world.
class ShapeBuilderInShellTest : public ::testing::Test {
protected:
    // The ini file names an existing definition file, so start-up can go through without asking.
    // The id goes into realDialogs last, as only the later key press needs the real dialog.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("divudire_shapes_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        setConsoleSink([](const std::string&) {});
        ASSERT_TRUE(writeFileAtomically((dir / "divudire.ini").string(),
                                        "basepath " + data + "\notdfile " + data + "/divudire.otd\n"));
        globals = std::make_unique<EditorGlobals>();
        shell = std::make_unique<Shell>(*globals, platform);
        shell->startUp(dir.string());
        shell->mainWindow()->hide();
        platform.realDialogs.insert(kShapeBuilderDialog);
    }
    // The shell refers to the globals and must be destroyed before them; the directory goes once
    // both are gone.
    void TearDown() override {
        shell.reset();
        globals.reset();
        setConsoleSink({});
        std::filesystem::remove_all(dir);
    }
    // Key states are set before HandleKey, which needs to see Ctrl held to take K as a shortcut.
    // The call returns only after the dialog has closed, and then both keys are released so that a
    // second press starts clean.
    void pressCtrlK(const std::function<void(QDialog&)>& drive) {
        driveModal(drive, [&] {
            shell->state.keyDown[kVkControl] = 1;
            shell->state.keyDown['K'] = 1;
            shell->HandleKey('K');
            shell->state.keyDown[kVkControl] = 0;
            shell->state.keyDown['K'] = 0;
        });
    }

    const std::string data = DIVUDIRE_SOURCE_DIR "/data";
    std::filesystem::path dir;
    HeadlessPlatform platform;
    std::unique_ptr<EditorGlobals> globals;
    std::unique_ptr<Shell> shell;
};

TEST_F(ShapeBuilderInShellTest, CtrlKPlacesTheCylinderAroundTheViewCentreWithTheCurrentTexture) {
    ASSERT_FALSE(shell->menu().actions(kCmdShapeBuilder).empty());
    EXPECT_TRUE(shell->menu().actions(kCmdShapeBuilder).front()->isEnabled());
    globals->options.smallgrid = 8;
    globals->options.gridspertick = 8;
    // Each view supplies the axes it shows: x and y come from the XY view, z from the XZ view. The
    // zeros in the remaining places must have no effect on the result.
    shell->viewXY()->camera.centre = {64, -128, 0};
    shell->viewXZ()->camera.centre = {0, 0, 256};
    // The world may already hold brushes, so the test compares against this count and not against
    // zero.
    const size_t before = globals->document.world().brushes.size();
    const std::string texture = shell->state.tools().currentTexture.textureName;

    pressCtrlK([](QDialog& d) { control<QPushButton>(&d, kControlOk)->click(); });
    ASSERT_EQ(globals->document.world().brushes.size(), before + 1);
    const Brush& cylinder = globals->document.world().brushes.back();
    // 16 sides, the default of the cylinder, plus top and bottom.
    EXPECT_EQ(cylinder.faces.size(), 18u);
    EXPECT_EQ(cylinder.selected, 0);
    // The centre is (64, -128, 256) and the side is grid size times grids per tick, 8 * 8 = 64, so
    // the box reaches 32 to each side: x runs from 32 to 96, y from -160 to -96, z from 224 to
    // 288.
    const Vector3 mn{32, -160, 224}, mx{96, -96, 288};
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(cylinder.bounds.min[axis], mn[axis], 0.01f) << axis;
        EXPECT_NEAR(cylinder.bounds.max[axis], mx[axis], 0.01f) << axis;
    }
    for (const Face& face : cylinder.faces) {
        EXPECT_EQ(face.texture.textureName, texture);
        // One texture coordinate for each corner point, so the brush arrives with its coordinates
        // already worked out.
        EXPECT_EQ(face.texCoords.size(), face.points.size());
    }

    // Cancelling adds nothing.
    pressCtrlK([](QDialog& d) { control<QPushButton>(&d, kControlCancel)->click(); });
    EXPECT_EQ(globals->document.world().brushes.size(), before + 1);
}

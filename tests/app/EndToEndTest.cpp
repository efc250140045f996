// A working session in the editor window, driven with mouse and key events sent to the real
// views: open the sample map, place a box brush and a light, select and move the box with texture
// lock, cut it, texture a piece, edit the light's keys, copy and paste, delete, save, and read the
// saved file back. Needs a display with OpenGL (the test command runs it under Xvfb).
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QToolButton>

#include "ShellFixture.h"
#include "app/BarHosts.h"
#include "app/ButtonBar.h"
#include "app/dialogs/EntityDialog.h"
#include "app/dialogs/ExtrudeDialog.h"
#include "app/toolpages/ToolPages.h"
#include "mesh/MeshBuilder.h"
#include "edit/TextureAlign.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "views/OrthoView.h"
#include "views/PerspectiveView.h"

namespace {

void mouse(QWidget& view, QEvent::Type type, Qt::MouseButton button, QPoint at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), QPointF(view.mapToGlobal(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
}

void move(QWidget& view, QPoint at) { mouse(view, QEvent::MouseMove, Qt::NoButton, at); }

void click(QWidget& view, QPoint at) {
    move(view, at);
    mouse(view, QEvent::MouseButtonPress, Qt::LeftButton, at);
    mouse(view, QEvent::MouseButtonRelease, Qt::LeftButton, at);
}

// A drag with the left button in a few steps.
void drag(QWidget& view, QPoint from, QPoint to) {
    move(view, from);
    mouse(view, QEvent::MouseButtonPress, Qt::LeftButton, from);
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = from + (to - from) * step / 4;
        QMouseEvent event(QEvent::MouseMove, QPointF(at), QPointF(view.mapToGlobal(at)), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    }
    mouse(view, QEvent::MouseButtonRelease, Qt::LeftButton, to);
}

void key(QWidget& view, QEvent::Type type, int qtKey) {
    QKeyEvent event(type, qtKey, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &event);
}

// Presses the keys in order and lets them go in reverse, as fingers do.
void keys(QWidget& view, std::initializer_list<int> qtKeys) {
    for (int k : qtKeys) key(view, QEvent::KeyPress, k);
    for (auto k = std::rbegin(qtKeys); k != std::rend(qtKeys); ++k) key(view, QEvent::KeyRelease, *k);
}

QPoint pixelOf(const OrthoView& view, const Vector3& p) {
    int x = 0, y = 0;
    view.worldToScreen(p, x, y);
    return {x, y};
}

// Writes the screen to $DIVUDIRE_SESSION_SHOTS/name.png when that variable is set, so a person can
// look at the session as it went.
void snapshot(const char* name) {
    const QByteArray folder = qgetenv("DIVUDIRE_SESSION_SHOTS");
    if (folder.isEmpty()) return;
    QCoreApplication::processEvents();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        screen->grabWindow(0).save(QString("%1/%2.png").arg(QString::fromLocal8Bit(folder), name));
}

std::string valueOf(const Entity& entity, const std::string& key) {
    std::string value = "<none>";
    entity.getKey(key, &value);
    return value;
}

class EndToEndTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Qt's offscreen platform cannot show the views' OpenGL surfaces inside a window.
        if (QGuiApplication::platformName() == "offscreen") GTEST_SKIP() << "needs a display";
        writeSampleOptions("toolbaron 1\ndlgbaron 0\nlocktex 1\nautoselect 1\nsmallgrid 8\n");
        start();
        platform.realDialogs = {kEntityDialog};
        QCoreApplication::processEvents();
    }
    OrthoView& xy() { return *shell->viewXY(); }
    PerspectiveView& pers() { return *shell->viewPers(); }
    // World brushes inside the box (not the sample room's).
    std::vector<const Brush*> brushesNear(const MapDocument& document, const Vector3& min, const Vector3& max) {
        std::vector<const Brush*> found;
        for (const Brush& b : document.entities[0].brushes)
            if (b.bounds.min.x >= min.x && b.bounds.max.x <= max.x && b.bounds.min.y >= min.y &&
                b.bounds.max.y <= max.y)
                found.push_back(&b);
        return found;
    }
};

TEST_F(EndToEndTest, ASessionFromOpenToSaveKeepsEveryChange) {
    if (pers().contextFailed() || !pers().makeContextCurrent()) GTEST_SKIP() << "no OpenGL context";
    const std::string sample = DIVUDIRE_SOURCE_DIR "/data/maps/sample.map";
    const std::string saved = (dir / "oturum.map").string();

    // Open the sample map with Ctrl+O.
    platform.fileAnswers = {sample};
    keys(xy(), {Qt::Key_Control, Qt::Key_O});
    ASSERT_EQ(shell->state.currentFileName, sample);
    const size_t roomBrushes = globals->document.world().brushes.size();
    const size_t roomEntities = globals->document.entities.size();
    snapshot("opened");

    workBesideTheRoom();

    // F3, drag out a box from (960, 960) to (1024, 992), Enter places it.
    keys(xy(), {Qt::Key_F3});
    drag(xy(), pixelOf(xy(), {960, 960, 0}), pixelOf(xy(), {1024, 992, 0}));
    keys(xy(), {Qt::Key_Return});
    ASSERT_EQ(globals->document.world().brushes.size(), roomBrushes + 1);
    const Brush& placed = globals->document.world().brushes.back();
    EXPECT_EQ(placed.bounds.min, (Vector3{960, 960, 48}));
    EXPECT_EQ(placed.bounds.max, (Vector3{1024, 992, 64}));
    snapshot("box_placed");

    // F2, click where the light goes, Enter opens the entity dialog: choose "isik_lamba".
    keys(xy(), {Qt::Key_F2});
    click(xy(), pixelOf(xy(), {1104, 1048, 0}));
    driveModal(
        [](QDialog& d) {
            QComboBox* classes = control<QComboBox>(&d, kEntClassCombo);
            classes->setCurrentIndex(classes->findText("isik_lamba"));
            control<QPushButton>(&d, kEntOk)->click();
        },
        [&] { keys(xy(), {Qt::Key_Return}); });
    ASSERT_EQ(globals->document.entities.size(), roomEntities + 1);
    EXPECT_EQ(valueOf(globals->document.entities.back(), "classname"), "isik_lamba");
    EXPECT_EQ(valueOf(globals->document.entities.back(), "origin"), "1104.000000 1048.000000 64.000000");
    snapshot("light_placed");

    // F1, click the box to select it, drag its centre handle 64 units right (texture lock is on).
    keys(xy(), {Qt::Key_F1});
    click(xy(), pixelOf(xy(), {992, 976, 0}));
    ASSERT_EQ(shell->state.tools().regionState, ToolState::kRegionSelectionBounds);
    EXPECT_EQ(statusField(1098), "Secim: 1 brush, 0 entity");
    const float offsetBefore = globals->document.world().brushes.back().faces[0].texture.uOffset;
    drag(xy(), pixelOf(xy(), {992, 976, 0}), pixelOf(xy(), {1056, 976, 0}));
    const Brush& moved = globals->document.world().brushes.back();
    EXPECT_EQ(moved.bounds.min, (Vector3{1024, 960, 48}));
    EXPECT_EQ(moved.bounds.max, (Vector3{1088, 992, 64}));
    bool shifted = false;
    for (const Face& f : moved.faces) shifted = shifted || f.texture.uOffset != offsetBefore;
    EXPECT_TRUE(shifted) << "texture lock keeps the texture on the moved faces";
    snapshot("moved");

    // F5, drag a cut across the box at y = 976, Enter cuts it in two.
    keys(xy(), {Qt::Key_F5});
    drag(xy(), pixelOf(xy(), {1008, 976, 0}), pixelOf(xy(), {1104, 976, 0}));
    keys(xy(), {Qt::Key_Return});
    ASSERT_EQ(brushesNear(globals->document, {1000, 940, 0}, {1100, 1000, 0}).size(), 2u);
    snapshot("cut");

    // F4 with the "apply texture" operation: a click in the perspective view paints the top of the
    // near piece with the current texture.
    keys(xy(), {Qt::Key_F4});
    shell->state.tools().textureOp = static_cast<int>(TextureOp::ApplyTexture);
    TextureInfo& texture = shell->state.tools().currentTexture;
    texture.textureName = "duvar/tugla";
    ASSERT_TRUE(globals->texDir.find(std::nullopt, texture.textureName, texture.texturePath));
    pers().camera.position = {1056.0f - 57.97f, 968, 400};
    pers().camera.yaw = 0.0f;
    pers().camera.pitch = -1.4f;
    pers().grabFramebuffer();  // the pick uses the matrices of the last paint
    click(pers(), {pers().width() / 2 + 1, pers().height() / 2 + 1});
    int tugla = 0;
    for (const Brush* b : brushesNear(globals->document, {1000, 940, 0}, {1100, 1000, 0}))
        for (const Face& f : b->faces) tugla += f.texture.textureName == "duvar/tugla" ? 1 : 0;
    EXPECT_EQ(tugla, 1);
    snapshot("textured");

    // F1, select the light with a click and give it a brighter light with Ctrl+Enter.
    keys(xy(), {Qt::Key_F1});
    click(xy(), pixelOf(xy(), {1104, 1048, 0}));
    EXPECT_EQ(statusField(1100), "[isik_lamba]");
    driveModal(
        [](QDialog& d) {
            control<QLineEdit>(&d, kEntNewKey)->setText("_light");
            control<QLineEdit>(&d, kEntNewValue)->setText("500");
            control<QPushButton>(&d, kEntAdd)->click();
            control<QPushButton>(&d, kEntOk)->click();
        },
        [&] { keys(xy(), {Qt::Key_Control, Qt::Key_Return}); });

    // Ctrl+C, Ctrl+V: a second light in the middle of the XY view.
    keys(xy(), {Qt::Key_Control, Qt::Key_C});
    keys(xy(), {Qt::Key_Control, Qt::Key_V});
    ASSERT_EQ(globals->document.entities.size(), roomEntities + 2);
    snapshot("pasted");

    // Select the far piece and delete it.
    click(xy(), pixelOf(xy(), {1056, 984, 0}));
    keys(xy(), {Qt::Key_Delete});
    ASSERT_EQ(brushesNear(globals->document, {1000, 940, 0}, {1100, 1000, 0}).size(), 1u);
    snapshot("deleted");

    // Ctrl+R saves under a new name.
    platform.fileAnswers = {saved};
    keys(xy(), {Qt::Key_Control, Qt::Key_R});
    EXPECT_EQ(shell->state.currentFileName, saved);

    // The file holds every change.
    MapDocument back;
    ASSERT_TRUE(back.load(saved));
    ASSERT_EQ(back.entities.size(), roomEntities + 2);
    const std::vector<const Brush*> pieces = brushesNear(back, {1000, 940, 0}, {1100, 1000, 0});
    ASSERT_EQ(pieces.size(), 1u);
    // The cut plane comes back through the file's three points: within float rounding.
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(pieces[0]->bounds.min[a], (Vector3{1024, 960, 48})[a], 0.01f) << a;
        EXPECT_NEAR(pieces[0]->bounds.max[a], (Vector3{1088, 976, 64})[a], 0.01f) << a;
    }
    int painted = 0;
    for (const Face& f : pieces[0]->faces) painted += f.texture.textureName == "duvar/tugla" ? 1 : 0;
    EXPECT_EQ(painted, 1);
    int lights = 0;
    for (const Entity& e : back.entities)
        if (valueOf(e, "classname") == "isik_lamba" && valueOf(e, "_light") == "500") ++lights;
    EXPECT_EQ(lights, 2) << "the edited light and its pasted copy";
    EXPECT_EQ(valueOf(back.entities[0], "message"), "Ornek oda");
}

// Meshes in a session: a box brush turned into a mesh with the button bar, one of its top
// triangles picked in the perspective view and pulled up with the mesh page's extrude dialog, the
// map saved and read back.
TEST_F(EndToEndTest, ABrushTurnedIntoAMeshAndExtrudedIsSavedAndReadBack) {
    if (pers().contextFailed() || !pers().makeContextCurrent()) GTEST_SKIP() << "no OpenGL context";
    const std::string saved = (dir / "mesh_oturum.map").string();
    if (!shell->IsButtonBarShown()) shell->ShowButtonBar();
    if (!shell->IsToolBarShown()) shell->ShowToolBar();
    ASSERT_NE(shell->state.buttonBar, nullptr);
    ASSERT_NE(shell->state.toolBar, nullptr);
    workBesideTheRoom();

    // F3, a box from (960, 960) to (1024, 992), z 48 .. 64; F1 and a click select it.
    keys(xy(), {Qt::Key_F3});
    drag(xy(), pixelOf(xy(), {960, 960, 0}), pixelOf(xy(), {1024, 992, 0}));
    keys(xy(), {Qt::Key_Return});
    keys(xy(), {Qt::Key_F1});
    click(xy(), pixelOf(xy(), {992, 976, 0}));
    ASSERT_EQ(globals->selection.brushCount, 1);

    // The button bar's brush-to-mesh button.
    const size_t brushes = globals->document.world().brushes.size();
    shell->state.buttonBar->findChild<QToolButton*>("ctl1035")->click();
    ASSERT_EQ(globals->document.world().brushes.size(), brushes - 1);
    ASSERT_EQ(globals->document.world().meshes.size(), 1u);
    EXPECT_EQ(globals->document.world().meshes[0].triangles.size(), 12u);
    snapshot("mesh_converted");

    // F6 twice: triangles. A click from above picks one of the top two.
    keys(xy(), {Qt::Key_F6});
    keys(xy(), {Qt::Key_F6});
    ASSERT_EQ(shell->state.view.selectionKind, kSelectTriangles);
    pers().camera.position = {1000.0f - 57.97f, 970, 400};
    pers().camera.yaw = 0.0f;
    pers().camera.pitch = -1.4f;
    pers().grabFramebuffer();
    click(pers(), {pers().width() / 2 + 1, pers().height() / 2 + 1});
    int picked = 0;
    for (const MeshTriangle& t : globals->document.world().meshes[0].triangles) picked += t.selected ? 1 : 0;
    ASSERT_EQ(picked, 1);

    // The mesh page's "Uzat...": 32 up in two steps.
    auto* tabs = shell->state.toolBar->findChild<QTabBar*>("toolTabs");
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(kTabMesh);
    // The host's own docking buttons share numbers with the page's: look inside the page.
    auto* page = shell->state.toolBar->findChild<QWidget*>("dlg191");
    ASSERT_NE(page, nullptr);
    auto* extrude = page->findChild<QPushButton*>("ctl1036");
    ASSERT_NE(extrude, nullptr);
    platform.realDialogs.insert(kExtrudeDialog);
    const QString shown = driveModal(
        [](QDialog& d) {
            control<QLineEdit>(&d, kExtrudeZ)->setText("32");
            control<QLineEdit>(&d, kExtrudeCount)->setText("2");
            control<QPushButton>(&d, kControlOk)->click();
        },
        [&] { extrude->click(); });
    EXPECT_EQ(shown, "dlg127");
    EXPECT_EQ(importantMessageField(shell->state.buttonBar)->text().toStdString(), "");
    const Mesh& pulled = globals->document.world().meshes[0];
    ASSERT_EQ(pulled.triangles.size(), 12u + 2 * 6);
    EXPECT_EQ(pulled.bounds.max.z, 96.0f);
    snapshot("mesh_extruded");

    // Ctrl+R, then the file read back holds the extruded mesh.
    platform.fileAnswers = {saved};
    keys(xy(), {Qt::Key_Control, Qt::Key_R});
    ASSERT_EQ(shell->state.currentFileName, saved);
    EXPECT_NE(readWholeFile(saved).find("meshDef2"), std::string::npos);
    MapDocument back;
    ASSERT_TRUE(back.load(saved));
    ASSERT_EQ(back.world().meshes.size(), 1u);
    const Mesh& read = back.world().meshes[0];
    EXPECT_EQ(read.triangles.size(), 24u);
    EXPECT_EQ(read.vertices.size(), pulled.vertices.size());
    EXPECT_TRUE(meshIndicesValid(read));
    EXPECT_NEAR(read.bounds.max.z, 96.0f, 0.01f);
    EXPECT_NEAR(read.bounds.min.z, 48.0f, 0.01f);
}

}  // namespace

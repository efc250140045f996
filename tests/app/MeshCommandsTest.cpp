// The Mesh menu runs the mesh page's operations on the editor's document.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>

#include "ShellFixture.h"
#include "app/BarHosts.h"
#include "app/ButtonBar.h"
#include "app/MainMenu.h"
#include "app/MenuCommands.h"
#include "app/dialogs/ExtrudeDialog.h"
#include "app/dialogs/TerrainDialog.h"
#include "app/dialogs/UvEditorDialog.h"
#include "app/ToolBarHost.h"
#include "app/toolpages/MeshPage.h"
#include "core/TextureResolver.h"
#include "views/OrthoView.h"
#include "mesh/MeshBuilder.h"
#include "tests/dialogs/DialogTestSupport.h"

namespace {

// Runs mesh commands on a small quad placed directly in the document, with the button bar up so
// that its message field can be read.
class MeshCommandsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        writeSampleOptions("toolbaron 1\ndlgbaron 1\n");
        start();
        takeEvents();
    }
    // Two triangles over (0, 0) .. (64, 64) sharing the diagonal from vertex 0 to vertex 2.
    Mesh& quad() {
        // The world's meshes are cleared first, so a reference from an earlier call is dead after
        // the next one. The new mesh goes in without a command, and callers that test undo must
        // clear the history themselves.
        Mesh m;
        for (Vector3 p : {Vector3{0, 0, 0}, Vector3{64, 0, 0}, Vector3{64, 64, 0}, Vector3{0, 64, 0}}) m.addVertex(p);
        MeshTriangle t;
        t.v[0] = 0, t.v[1] = 1, t.v[2] = 2;
        m.addTriangle(t);
        t.v[0] = 0, t.v[1] = 2, t.v[2] = 3;
        m.addTriangle(t);
        m.computeNormals();
        m.computeBounds();
        globals->document.world().meshes.clear();
        return globals->document.world().addMesh(m);
    }
    // The quad with "t1": triangle 1, "e": the diagonal, "v": three vertices selected.
    void quadWith(const std::string& select) {
        Mesh& m = quad();
        if (select == "t1") m.triangles[1].selected = 1;
        // The diagonal is matched in both directions, so the test does not depend on the order in
        // which an edge stores its two vertices.
        if (select == "e")
            for (MeshEdge& e : m.edges) e.selected = (e.v[0] == 0 && e.v[1] == 2) || (e.v[0] == 2 && e.v[1] == 0);
        if (select == "v") m.vertices[0].selected = m.vertices[1].selected = m.vertices[2].selected = 1;
    }
    std::string importantText() const {
        // Without the field a marker text is returned, so a comparison fails with a readable value
        // instead of following a null pointer.
        QLineEdit* field = importantMessageField(shell->state.buttonBar);
        return field ? field->text().toStdString() : "<no field>";
    }
};

TEST_F(MeshCommandsTest, MenuItemsRunTheMeshOperations) {
    // The quad starts with 2 triangles in 1 mesh. Separating triangle 1 leaves 1 in the first mesh
    // and makes a second mesh, making a triangle from three vertices adds one for 3, and flipping
    // or turning the edge keeps the count.
    const struct {
        int command;
        const char* select;  // see quadWith
        size_t triangles, meshes;
    } cases[] = {
        {kCmdMeshFlip, "t1", 2, 1},
        {kCmdMeshSeparate, "t1", 1, 2},
        {kCmdMeshTurnEdge, "e", 2, 1},
        {kCmdMeshMakeTriangle, "v", 3, 1},
    };
    for (const auto& c : cases) {
        quadWith(c.select);
        const uint64_t revision = globals->document.revision();
        ASSERT_TRUE(shell->menu().actions(c.command).front()->isEnabled());
        shell->menu().actions(c.command).front()->trigger();
        // Flip and turn edge leave the counts unchanged, so the raised revision is what shows that
        // they did something.
        EXPECT_GT(globals->document.revision(), revision) << c.command;
        const auto& meshes = globals->document.world().meshes;
        ASSERT_EQ(meshes.size(), c.meshes) << c.command;
        EXPECT_EQ(meshes[0].triangles.size(), c.triangles) << c.command;
        for (const Mesh& mesh : meshes) EXPECT_TRUE(meshIndicesValid(mesh));
    }
    // With nothing selected the item says so in the button bar.
    quad();
    shell->HandleCommand(kCmdMeshFlip);
    EXPECT_EQ(importantText(), "Secili ucgen yok!");
}

TEST_F(MeshCommandsTest, ExtrudeItemPullsEdgesInTheEdgeKindAndTriangleBordersOtherwise) {
    platform.realDialogs = {kExtrudeDialog};
    // Each pulled edge adds two triangles. With both triangles selected only the 4 outer edges are
    // pulled, since the diagonal is shared, which gives 4 x 2 = 8 more; the single selected edge
    // gives 2 more.
    const struct {
        int kind;
        size_t triangles;
    } cases[] = {{kSelectTriangles, 2 + 8}, {kSelectEdges, 2 + 2}};
    for (const auto& c : cases) {
        shell->SetSelectionKind(c.kind);
        Mesh& m = quad();
        if (c.kind == kSelectTriangles)
            for (MeshTriangle& t : m.triangles) t.selected = 1;
        else
            m.edges[0].selected = 1;
        // The first function works the dialog while it is open and the second opens it. The
        // command does not return until the dialog closes, so the clicks have to be handed over
        // beforehand.
        driveModal(
            [](QDialog& d) {
                control<QLineEdit>(&d, kExtrudeZ)->setText("16");
                control<QPushButton>(&d, kControlOk)->click();
            },
            [&] { shell->HandleCommand(kCmdMeshExtrude); });
        EXPECT_EQ(globals->document.world().meshes[0].triangles.size(), c.triangles) << c.kind;
    }
}

TEST_F(MeshCommandsTest, TerrainPainterFillsTheClipboardAndPastePlacesItAtTheViewCentre) {
    platform.realDialogs = {kTerrainDialog};
    // An old brush in the clipboard shows that the painter replaces the contents rather than
    // adding to them.
    globals->clipboard.addBrush(Brush());
    const QString shown = driveModal(
        [](QDialog& d) {
            control<QComboBox>(&d, kTerrainSize)->setCurrentIndex(1);  // "128x128"
            control<QPushButton>(&d, kTerrainToClipboard)->click();
            d.reject();  // closed from its title bar
        },
        [&] { shell->HandleCommand(kCmdTerrainEditor); });
    EXPECT_EQ(shown, "dlg219");
    ASSERT_EQ(globals->clipboard.meshes.size(), 1u);
    EXPECT_TRUE(globals->clipboard.brushes.empty());

    // The two views differ in their centres on purpose: x and y of the pasted mesh are to come
    // from the XY view, so its box runs from 512 - 64 = 448 in x and up to 256 + 64 = 320 in y.
    shell->viewXY()->camera.centre = {512, 256, 0};
    shell->viewYZ()->camera.centre = {0, 0, 64};
    shell->HandleCommand(kCmdPaste);
    const auto& meshes = globals->document.world().meshes;
    ASSERT_EQ(meshes.size(), 1u);
    // 98 is 7 x 7 x 2, the count for a grid of seven squares a side with two triangles in each.
    EXPECT_EQ(meshes[0].triangles.size(), 98u);
    EXPECT_TRUE(meshIndicesValid(meshes[0]));
    // Centred on the XY view (a black picture is flat, so the box is 128 x 128 x 0).
    EXPECT_NEAR(meshes[0].bounds.min.x, 512 - 64, 0.01f);
    EXPECT_NEAR(meshes[0].bounds.max.y, 256 + 64, 0.01f);
    EXPECT_NE(meshes[0].name, globals->clipboard.meshes[0].name);
}

TEST_F(MeshCommandsTest, EachMeshEditIsOneUndoStep) {
    const struct {
        int command;
        const char* select;
    } cases[] = {{kCmdMeshFlip, "t1"}, {kCmdMeshSeparate, "t1"}, {kCmdMeshTurnEdge, "e"}, {kCmdMeshMakeTriangle, "v"}};
    for (const auto& c : cases) {
        quadWith(c.select);
        const std::string before = globals->document.saveToText();
        shell->HandleCommand(c.command);
        const std::string after = globals->document.saveToText();
        // A command that changed nothing would pass the undo comparison below without proving
        // anything, so the texts must differ first.
        ASSERT_NE(after, before) << c.command;
        shell->HandleCommand(kCmdUndo);
        EXPECT_EQ(globals->document.saveToText(), before) << c.command;
        shell->HandleCommand(kCmdRedo);
        EXPECT_EQ(globals->document.saveToText(), after) << c.command;
        // The next case swaps the mesh without going through a command, so steps recorded for the
        // old mesh must not stay behind.
        globals->editor.clearHistory();
    }
}

// The UV editor's whole session is one undo step; a cancelled one leaves none.
TEST_F(MeshCommandsTest, UvEditorSessionIsOneUndoStep) {
    platform.realDialogs = {kUvEditorDialog};
    Mesh& m = quad();
    for (MeshTriangle& t : m.triangles) t.selected = 1;
    m.textureName = "duvar/tugla";
    // The mesh needs a texture that really loads before the editor opens: the name is resolved to
    // a path, and the path to a slot, where a negative slot means failure.
    ASSERT_TRUE(globals->texDir.find(std::nullopt, m.textureName, m.texturePath));
    m.textureSlot = textureResolver().load(m.texturePath);
    ASSERT_GE(m.textureSlot, 0);
    // From here on, canUndo can only be true because of a step recorded by a session.
    globals->editor.clearHistory();
    const std::string before = globals->document.saveToText();
    const auto session = [&](bool keep) {
        driveModal(
            [&](QDialog& d) {
                auto* canvas = control<QWidget>(&d, kUvView);
                // A fixed size makes the drag from (0, 0) to (319, 319) reach from corner to
                // corner, whatever size the dialog's layout gave the canvas.
                canvas->resize(320, 320);
                // Follows Qt's convention for mouse events: a move names no button as its cause
                // but reports the left one as held, while a release names the left button and
                // reports none held.
                const auto send = [&](QEvent::Type type, QPoint at) {
                    QMouseEvent e(type, QPointF(at), QPointF(canvas->mapToGlobal(at)),
                                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
                    QCoreApplication::sendEvent(canvas, &e);
                };
                // Select every point, then two moves.
                send(QEvent::MouseButtonPress, {0, 0});
                send(QEvent::MouseMove, {319, 319});
                send(QEvent::MouseButtonRelease, {319, 319});
                control<QPushButton>(&d, kUvMove)->click();
                // The drag sends two separate moves, so an editor that recorded a step for each of
                // them would still have something to undo after the single undo below.
                send(QEvent::MouseButtonPress, {100, 100});
                send(QEvent::MouseMove, {110, 100});
                send(QEvent::MouseMove, {130, 90});
                send(QEvent::MouseButtonRelease, {130, 90});
                control<QPushButton>(&d, keep ? kUvApply : kUvCancel)->click();
            },
            [&] { meshUvEditor(toolPageContext(*shell), shell->dialogParent()); });
    };
    session(false);
    EXPECT_EQ(globals->document.saveToText(), before);
    EXPECT_FALSE(globals->editor.canUndo()) << "a cancelled session leaves no step";
    session(true);
    const std::string after = globals->document.saveToText();
    ASSERT_NE(after, before);
    shell->HandleCommand(kCmdUndo);
    EXPECT_EQ(globals->document.saveToText(), before);
    EXPECT_FALSE(globals->editor.canUndo()) << "one step for the whole session";
    shell->HandleCommand(kCmdRedo);
    EXPECT_EQ(globals->document.saveToText(), after);
}

}  // namespace

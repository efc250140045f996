/*
 * Tests the texture coordinate editor by dragging on its canvas and pressing its buttons, then
 * comparing the coordinates in a small document. The fixture hands the dialog that document
 * together with an edit hook, which applies each change at once and counts it, so edits are
 * visible before Apply. An untouched copy of the document serves as the reference for what Cancel
 * must restore. Selecting corners comes before moving, scaling or rotating them, as those act only
 * on selected points. Pixel positions in the drags depend on the canvas size that the fixture
 * sets.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include "DialogTestSupport.h"
#include "app/dialogs/UvEditorDialog.h"
#include "core/MapDocument.h"

namespace {

// A world mesh of two triangles over (0, 0) .. (64, 64), both selected, coordinates (x / 64, y / 64);
// a second mesh without selected triangles.
MapDocument document() {
    MapDocument doc;
    Entity world;
    world.setKey("classname", "worldspawn");
    for (float z : {0.0f, 32.0f}) {
        Mesh m;
        for (Vector3 p : {Vector3{0, 0, z}, Vector3{64, 0, z}, Vector3{64, 64, z}, Vector3{0, 64, z}}) m.addVertex(p);
        // The square is split along the diagonal from corner 0 to corner 2. Corner 2 of the second
        // triangle is therefore vertex 3, at (0, 64), which the remap checks rely on.
        const uint32_t corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& c : corners) {
            MeshTriangle t;
            for (int k = 0; k < 3; ++k) {
                t.v[k] = c[k];
                t.st[k] = {m.vertices[c[k]].position.x / 64, m.vertices[c[k]].position.y / 64};
            }
            // An exact comparison works here because z is one of the two literals in the loop and
            // was never calculated.
            t.selected = z == 0.0f;
            m.addTriangle(t);
        }
        m.computeNormals();
        world.addMesh(m);
    }
    doc.appendEntity(world);
    return doc;
}

// The order of the members matters: original copies doc and so must follow it, and the dialog
// comes last so that it is destroyed before the document and the lists its hooks refer to.
struct UvEditorDialogTest : ::testing::Test {
    MapDocument doc = document();
    const MapDocument original = doc;
    int edits = 0;
    std::vector<std::string> warnings;
    std::unique_ptr<UvEditorDialog> dialog;

    void open(bool withTexture = true) {
        UvEditorHooks hooks;
        hooks.document = &doc;
        // Changes take effect on the document immediately, and the count shows whether the dialog
        // went through this hook at all.
        hooks.edit = [this](const std::function<int(MapDocument&)>& change) {
            change(doc);
            ++edits;
        };
        if (withTexture) {
            // Twice as wide as high, which gives the aspect of 2 behind the pixel sums below.
            // QImage leaves new pixels uninitialised, so they are filled.
            hooks.texture = QImage(64, 32, QImage::Format_RGB888);
            hooks.texture.fill(Qt::gray);
        }
        hooks.texturePath = "textures/kaya.tga";
        // Right is y and up is x, the reverse of the XY projection. A remap with "Pers" therefore
        // gives results that differ visibly from one with "XY".
        hooks.perspectiveAxes = [](Vector3& right, Vector3& up) { right = {0, 1, 0}, up = {1, 0, 0}; };
        hooks.warn = [this](const std::string& text) { warnings.push_back(text); };
        dialog = std::make_unique<UvEditorDialog>(hooks);
        // Fixes the mapping from pixels to coordinates. At this size and zoom 1, coordinate (0, 0)
        // lies at pixel (110, 210) and one unit is 200 pixels in s and 100 in t.
        dialog->canvas()->resize(320, 320);
    }
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        // Follows Qt's rules: a release no longer lists its button as held, and a move names no
        // button but still lists it as held.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(at), QPointF(dialog->canvas()->mapToGlobal(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, keys);
        QCoreApplication::sendEvent(dialog->canvas(), &e);
    }
    void dragOnCanvas(QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        mouse(QEvent::MouseButtonPress, from, button, keys);
        mouse(QEvent::MouseMove, to, button, keys);
        mouse(QEvent::MouseButtonRelease, to, button, keys);
    }
    // The parameter hides the helper function of the same name, so the helper needs the leading
    // colons.
    void press(int control) { ::control<QPushButton>(dialog.get(), control)->click(); }
    const MeshTriangle& triangle(int mesh, int t) const { return doc.entities[0].meshes[mesh].triangles[t]; }
    // Compares the raw bytes of the three corners, so even a rounding difference counts as a
    // change. The loops follow the first document, and the second must have at least as many
    // meshes and triangles.
    bool sameCoordinates(const MapDocument& a, const MapDocument& b) const {
        for (size_t m = 0; m < a.entities[0].meshes.size(); ++m)
            for (size_t t = 0; t < a.entities[0].meshes[m].triangles.size(); ++t)
                if (std::memcmp(a.entities[0].meshes[m].triangles[t].st, b.entities[0].meshes[m].triangles[t].st, sizeof(TexPair) * 3))
                    return false;
        return true;
    }
};

TEST_F(UvEditorDialogTest, OpensInSelectWithTheSelectedTrianglesCorners) {
    open();
    EXPECT_EQ(dialog->objectName(), "dlg216");
    EXPECT_EQ(dialog->operation(), UvOperation::Select);
    // Two selected triangles give three corners each. Vertices they share are listed once per
    // triangle, so the count is 6 and not 4.
    EXPECT_EQ(dialog->corners().size(), 6u);
    EXPECT_FLOAT_EQ(dialog->aspect(), 2.0f);
    EXPECT_NE(::control<QPlainTextEdit>(dialog.get(), kUvHint)->toPlainText().indexOf("SHIFT'e basili"), -1);
    auto* projection = ::control<QComboBox>(dialog.get(), kUvProjection);
    EXPECT_EQ(projection->currentText(), "Pers");
    const struct {
        int button;
        UvOperation operation;
        const char* hintStart;
    } buttons[] = {{kUvScale, UvOperation::Scale, "Sol mouse tusunu drag ederek secilen"},
                   {kUvMove, UvOperation::Move, "Sol mouse tusunu drag ederek secimi kaydir."},
                   {kUvRegion, UvOperation::Region, "Sol mouse tusunu drag ederek projekt"},
                   {kUvPan, UvOperation::Pan, "Sol mouse tusunu drag ederek goruntuyu"},
                   {kUvRotate, UvOperation::Rotate, "Sol mouse tusunu asagi-yukari"}};
    for (const auto& b : buttons) {
        press(b.button);
        EXPECT_EQ(dialog->operation(), b.operation);
        EXPECT_TRUE(::control<QPlainTextEdit>(dialog.get(), kUvHint)->toPlainText().startsWith(b.hintStart)) << b.button;
        EXPECT_TRUE(::control<QPushButton>(dialog.get(), b.button)->isChecked());
    }
}

TEST_F(UvEditorDialogTest, MoveWritesEveryStepAndCancelRestoresExactlyAfterRemaps) {
    open();
    dragOnCanvas({100, 100}, {315, 215});  // the rectangle holds every corner
    // A flag of 1 marks a selected corner. The move below would leave unflagged corners where they
    // are.
    for (uint8_t f : dialog->flags()) EXPECT_EQ(f, 1);
    press(kUvMove);
    dragOnCanvas({150, 150}, {170, 150});  // 20 pixels at zoom 1: 0.1 in s at aspect 2
    // Corner 1 starts at s = 1, and 20 pixels out of 200 per unit add 0.1. The drag is horizontal,
    // so t stays 0.
    EXPECT_FLOAT_EQ(triangle(0, 0).st[1].s, 1.1f);
    EXPECT_FLOAT_EQ(triangle(0, 0).st[1].t, 0.0f);
    EXPECT_GT(edits, 0);

    press(kUvRemap);  // not the Region operation: nothing
    EXPECT_FLOAT_EQ(triangle(0, 0).st[1].s, 1.1f);
    press(kUvRegion);
    ::control<QComboBox>(dialog.get(), kUvProjection)->setCurrentText("XY");
    dragOnCanvas({110, 210}, {210, 160});  // view (0, 0) .. (100, 50): s 0 .. 0.5, t 0 .. 0.5
    press(kUvRemap);
    // This corner is the vertex at (64, 64), the far end of the mesh, so it lands on the far
    // corner of the region, (0.5, 0.5).
    EXPECT_FLOAT_EQ(triangle(0, 0).st[2].s, 0.5f);
    EXPECT_FLOAT_EQ(triangle(0, 0).st[2].t, 0.5f);
    EXPECT_FLOAT_EQ(triangle(0, 1).st[2].s, 0.0f);
    ::control<QComboBox>(dialog.get(), kUvProjection)->setCurrentText("Pers");  // right y, up x
    press(kUvRemap);
    // The vertex at (0, 64) had s = 0 under XY. With y pointing right its 64 becomes s = 0.5, and
    // its x of 0 becomes t = 0.
    EXPECT_FLOAT_EQ(triangle(0, 1).st[2].s, 0.5f);
    EXPECT_FLOAT_EQ(triangle(0, 1).st[2].t, 0.0f);
    // Makes sure there is something to undo, otherwise the check after Cancel would prove nothing.
    EXPECT_FALSE(sameCoordinates(doc, original));

    press(kUvCancel);
    EXPECT_TRUE(sameCoordinates(doc, original)) << "cancel puts back the coordinates the editor opened with";
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(UvEditorDialogTest, ApplyKeepsAndScaleOrRotateWithoutPointsChangeNothing) {
    open();
    press(kUvScale);
    dragOnCanvas({150, 150}, {190, 120});
    press(kUvRotate);
    dragOnCanvas({150, 150}, {150, 190});
    // No corner has been selected yet, so both drags have nothing to act on.
    EXPECT_TRUE(sameCoordinates(doc, original));
    press(kUvSelect);
    dragOnCanvas({100, 100}, {315, 215});
    press(kUvRotate);
    dragOnCanvas({150, 150}, {150, 100});
    EXPECT_FALSE(sameCoordinates(doc, original));
    // Apply must leave exactly this state behind, as the edits were already written during the
    // drag.
    const MapDocument rotated = doc;
    press(kUvApply);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(sameCoordinates(doc, rotated));
    // The unselected mesh kept its coordinates throughout.
    EXPECT_EQ(doc.entities[0].meshes[1].triangles[0].st[1], original.entities[0].meshes[1].triangles[0].st[1]);
}

TEST_F(UvEditorDialogTest, WithoutItsTextureTheEditorNamesThePathAndEditsNothing) {
    open(false);
    // The warning is the bare path, and it is raised while the dialog is being opened.
    EXPECT_EQ(warnings, (std::vector<std::string>{"textures/kaya.tga"}));
    EXPECT_TRUE(dialog->corners().empty());
    press(kUvMove);
    dragOnCanvas({100, 100}, {200, 200});
    press(kUvCancel);
    // Cancel does not use the edit hook either when there is nothing to put back.
    EXPECT_EQ(edits, 0);
    EXPECT_TRUE(sameCoordinates(doc, original));
}

}  // namespace

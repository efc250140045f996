/*
 * Checks the read-only information dialogs for brushes, meshes and patches, renaming a mesh, and
 * the map statistics. The text builders are first compared with literal strings, after which the
 * dialog tests use those same builders to compute what the text box should show. Small helpers
 * build brushes, meshes and a document holding selected and unselected objects. Dialogs opened
 * through their Run functions are driven from inside the modal loop, while the mesh and statistics
 * dialogs are also constructed directly.
 */
#include <string>

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "app/dialogs/BrushInfoDialog.h"
#include "app/dialogs/MapStatisticsDialog.h"
#include "app/dialogs/MeshInfoDialog.h"
#include "app/dialogs/PatchInfoDialog.h"
#include "resources/ImageCache.h"
#include "resources/Options.h"
#include "resources/TexMgr.h"

namespace {

// Adds one face per shader name; an empty list gives a brush without faces. The bounds are set by
// hand and do not follow from the faces.
Brush texturedBrush(std::initializer_list<const char*> shaders, const Vector3& min, const Vector3& max) {
    Brush brush;
    for (const char* shader : shaders) brush.faces.emplace_back().texture.textureName = shader;
    brush.bounds.min = min;
    brush.bounds.max = max;
    return brush;
}

// Two triangles over four corners of a 10 x 20 rectangle.
Mesh quadMesh(const char* shader) {
    Mesh mesh;
    mesh.textureName = shader;
    uint32_t a = mesh.addVertex({0, 0, 0}), b = mesh.addVertex({10, 0, 0}), c = mesh.addVertex({10, 20, 0}),
             d = mesh.addVertex({0, 20, 0});
    MeshTriangle first, second;
    first.v[0] = a, first.v[1] = b, first.v[2] = c;
    second.v[0] = a, second.v[1] = c, second.v[2] = d;
    mesh.addTriangle(first);
    mesh.addTriangle(second);
    // The bounds are computed only after the vertices are in, since the size line of the info text
    // is expected to show 10 x 20 x 0.
    mesh.computeBounds();
    return mesh;
}

TEST(InfoTexts, DescribeTheObjectInTheDialogsFormat) {
    // Each size is padded to five characters with two decimals, so 8 prints as " 8.00" after its
    // separating blank.
    EXPECT_EQ(brushInfoText(texturedBrush({"duvar/tas", "zemin/cim"}, {0, 0, 0}, {64, 32, 8})),
              "Num face: 2\r\n   Face 0: shader: duvar/tas\r\n   Face 1: shader: zemin/cim\r\nBuyukluk: 64.00 32.00  8.00");
    // The size is max minus min: 1 - (-1.5) gives 2.50. A number wider than five characters, such
    // as 100.25, is printed in full.
    EXPECT_EQ(brushInfoText(texturedBrush({}, {-1.5f, 0, 0}, {1, 100.25f, 3})),
              "Num face: 0\r\nBuyukluk:  2.50 100.25  3.00");
    // A brush or mesh without points has an empty box, which measures nothing.
    EXPECT_EQ(brushInfoText(Brush()), "Num face: 0\r\nBuyukluk:  0.00  0.00  0.00");
    EXPECT_EQ(meshInfoText(Mesh()), "Shader: \r\nNum tris: 0\r\nNum Verts: 0\r\nNum Edges: 0\r\nBuyukluk:  0.00  0.00  0.00");
    // Two triangles have six sides, but the diagonal they share counts once, which leaves 5 edges.
    EXPECT_EQ(meshInfoText(quadMesh("metal/levha")),
              "Shader: metal/levha\r\nNum tris: 2\r\nNum Verts: 4\r\nNum Edges: 5\r\nBuyukluk: 10.00 20.00  0.00");

    Patch patch;
    patch.textureName = "tavan/beton";
    patch.rows = 3;
    patch.columns = 5;
    // The mesh measures 10 x 20 x 0 while the patch bounds say 32 x 16 x 4. The expected text
    // takes the triangle and vertex counts from the mesh and the size from the patch's own bounds.
    patch.mesh = quadMesh("tavan/beton");
    patch.bounds.min = {0, 0, 0};
    patch.bounds.max = {32, 16, 4};
    EXPECT_EQ(patchInfoText(patch),
              "Shader: tavan/beton\r\nNum tris: 2\r\nNum Verts: 4\r\nSatir x Sutun: 3x5\r\nBuyukluk: 32.00 16.00  4.00");
}

// A document whose first selected brush, mesh and patch sit after unselected ones.
MapDocument documentWithSelection(bool selectSomething) {
    MapDocument document;
    // world has to be filled completely before the next entity is added, because growing the list
    // may move its elements and leave this reference dangling.
    Entity& world = document.entities.emplace_back();
    world.brushes.push_back(texturedBrush({"a"}, {0, 0, 0}, {1, 1, 1}));
    world.meshes.push_back(quadMesh("birinci"));
    world.patches.emplace_back().textureName = "birinci";
    Entity& other = document.entities.emplace_back();
    other.brushes.push_back(texturedBrush({"b", "c"}, {0, 0, 0}, {2, 2, 2}));
    other.brushes.push_back(texturedBrush({"d"}, {0, 0, 0}, {3, 3, 3}));
    other.meshes.push_back(quadMesh("ikinci"));
    other.patches.emplace_back().textureName = "ikinci";
    if (selectSomething) {
        // Two brushes are selected so that the test can tell the first selected one, with shaders
        // b and c, from a later one.
        other.brushes[0].selected = other.brushes[1].selected = 1;
        other.meshes[0].selected = 1;
        other.patches[0].selected = 1;
    }
    return document;
}

TEST(InfoDialogs, ShowTheFirstSelectedObjectAndNothingWithoutOne) {
    struct Case {
        const char* dialogName;
        std::function<void(MapDocument&)> run;
        std::function<std::string(const MapDocument&)> expectedText;
    };
    const Case cases[] = {
        {"dlg232", [](MapDocument& d) { RunBrushInfoDialog(nullptr, d); },
         [](const MapDocument& d) { return brushInfoText(d.entities[1].brushes[0]); }},
        {"dlg231", [](MapDocument& d) { RunMeshInfoDialog(nullptr, d, {}); },
         [](const MapDocument& d) { return meshInfoText(d.entities[1].meshes[0]); }},
        {"dlg233", [](MapDocument& d) { RunPatchInfoDialog(nullptr, d); },
         [](const MapDocument& d) { return patchInfoText(d.entities[1].patches[0]); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialogName);
        for (bool selected : {true, false}) {
            // Each run gets a fresh document, and expectedText reads the same document the dialog
            // was opened on.
            MapDocument document = documentWithSelection(selected);
            QString text;
            QString shown = driveModal(
                [&](QDialog& dialog) {
                    text = control<QPlainTextEdit>(&dialog, kInfoText)->toPlainText();
                    control<QPushButton>(&dialog, kControlCancel)->click();
                },
                [&] { c.run(document); });
            // With nothing selected no dialog may open, which driveModal reports as an empty name.
            EXPECT_EQ(shown, selected ? c.dialogName : "");
            if (selected) {
                // The builders end lines with \r\n, whereas QPlainTextEdit returns \n between
                // lines, so the expected text goes through displayLines before the comparison.
                EXPECT_EQ(text, displayLines(c.expectedText(document)));
            }
        }
    }
}

TEST(InfoDialogs, MeshRenameTakesTheEditedNameCutToTheNameField) {
    Mesh mesh = quadMesh("metal/levha");
    mesh.name = "mesh0001";
    int refreshes = 0;
    // The dialog changes the caller's mesh directly and calls the function once per rename, which
    // the counter confirms.
    MeshInfoDialog dialog(mesh, [&] { ++refreshes; });
    auto* name = control<QLineEdit>(&dialog, kMeshNameEdit);
    EXPECT_EQ(name->text(), "mesh0001");
    name->setText("kapi_kolu");
    control<QPushButton>(&dialog, kMeshRenameButton)->click();
    EXPECT_EQ(mesh.name, "kapi_kolu");
    EXPECT_EQ(refreshes, 1);
    // 200 characters are more than a name may hold; the rename succeeds with the first
    // Mesh::kMaxNameLength of them.
    name->setText(QString(200, 'x'));
    dialog.rename();
    EXPECT_EQ(mesh.name, std::string(Mesh::kMaxNameLength, 'x'));
}

TEST(MapStatistics, CountsTheMapAndListsEveryTextureInUse) {
    MapStatistics counts;
    counts.brushes = 12;
    counts.faces = 72;
    counts.entities = 3;
    counts.meshes = 2;
    counts.triangles = 40;
    counts.patches = 1;
    EXPECT_EQ(mapStatisticsText(counts, 5),
              "12 brush - 72 yuz\r\n3 entity\r\n2 mesh - 40 ucgen\r\n1 patch\r\n5 degisik desen\r\n");

    Options options;
    options.basepath = DIVUDIRE_SOURCE_DIR "/data";
    ImageCache cache(options);
    TexMgr textures(options, cache);
    // Loading the same file twice raises its use count instead of making a second entry, hence ":
    // 2" in the expected lines. The file that cannot be loaded returns -1 and is not listed.
    ASSERT_GE(textures.load("textures/duvar/tas.tga"), 0);
    ASSERT_GE(textures.load("textures/duvar/tas.tga"), 0);
    ASSERT_GE(textures.load("textures/zemin/tahta.jpg"), 0);
    ASSERT_EQ(textures.load("textures/yok/yok.tga"), -1);
    const std::vector<std::string> expected = {textures.fullPathKey("textures/duvar/tas.tga") + ": 2",
                                               textures.fullPathKey("textures/zemin/tahta.jpg") + ": 1"};
    EXPECT_EQ(textureUseLines(textures), expected);

    MapDocument document;
    Entity& world = document.entities.emplace_back();
    world.brushes.push_back(texturedBrush({"a", "b", "c"}, {0, 0, 0}, {1, 1, 1}));
    document.entities.emplace_back();
    MapStatisticsDialog dialog(document, textures);
    EXPECT_EQ(dialog.objectName(), "dlg183");
    EXPECT_EQ(dialog.windowTitle(), "Harita Ozellikleri");
    // The 2 is the number of different textures, not the three successful loads.
    EXPECT_EQ(control<QPlainTextEdit>(&dialog, kStatisticsText)->toPlainText(),
              displayLines(mapStatisticsText(document.statistics(), 2)));
    auto* list = control<QListWidget>(&dialog, kTextureUseList);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text().toStdString(), expected[0]);
}

}  // namespace

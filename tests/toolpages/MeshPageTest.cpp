/*
 * Drives the mesh page through its controls: placing primitives, editing selected triangles, edges
 * and vertices, extruding, naming, display options and the UV editor. The fixture's context sends
 * warnings, options and dialogs into its own members, where tests read them after a press. Tests
 * usually prepare selection flags or a held region, press a button, then compare the warning, the
 * document revision and the mesh contents. Refused input must give its warning and leave the
 * meshes alone.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "PageFixture.h"
#include "app/HeadlessPlatform.h"
#include "app/dialogs/ExtrudeDialog.h"
#include "app/toolpages/MeshPage.h"
#include "mesh/MeshBuilder.h"
#include "resources/Options.h"
#include "tests/dialogs/DialogTestSupport.h"
#include "tests/edit/test_selection_fixtures.h"

namespace {

// The context points at platform, options and warnings, so they are declared before page: members
// are destroyed in reverse order, and the page goes first.
struct MeshPageTest : PageFixture {
    HeadlessPlatform platform;
    Options options;
    std::vector<std::string> warnings;
    std::unique_ptr<MeshPage> page;

    MeshPageTest() {
        // The base fixture starts with this box selected; clearing it and recounting lets the mesh
        // tests start from an empty selection.
        document.world().brushes[0].selected = 0;
        selection.recount();
        context.platform = &platform;
        context.options = &options;
        context.showImportantMessage = [this](const std::string& text) { warnings.push_back(text); };
        // The pointer to member lets one callback set whichever bool option a check box stands
        // for.
        context.setOption = [this](bool Options::*option, bool on) { options.*option = on; };
        tools.state.currentTexture.textureName = tools.state.currentTexture.texturePath = "tex/current";
        // Created last, when the context is complete: the check boxes are expected to show the
        // option values from the start.
        page = std::make_unique<MeshPage>(context, nullptr);
    }
    Mesh& addQuad(float z) {
        // Names the mesh after its height, so z = 8 gives "quad8". Adding another mesh may
        // invalidate the returned reference, so finish with one before adding the next.
        return document.world().addMesh(fixtures::quadMesh(0, 0, 64, 64, z, "quad" + std::to_string(int(z))));
    }
    // Empty when nothing was reported, which lets the tables write "" for success.
    std::string lastWarning() const { return warnings.empty() ? "" : warnings.back(); }
    void expectMeshesSound() {
        for (const Entity& e : document.entities)
            for (const Mesh& m : e.meshes) EXPECT_TRUE(meshIndicesValid(m)) << m.name;
    }
    // Writes the region straight into the tool state instead of dragging one. The corners may come
    // in either order: the placing test passes the larger one first.
    void holdRegion(const Vector3& a, const Vector3& b) {
        tools.state.regionAnchor = a;
        tools.state.regionCorner = b;
        tools.state.regionState = ToolState::kRegionHeld;
    }
};

TEST_F(MeshPageTest, ChoosingAPrimitiveRelabelsAndRefillsTheFields) {
    // The page starts on "Kutu", so that row comes last: setting a combo box to its current index
    // signals no change, and the fields would not be refilled.
    const struct {
        const char* kind;
        const char* labels[3];
        const char* values[3];
    } cases[] = {
        {"Kure", {"Detay:", "", ""}, {"3", "", ""}},
        {"Silindir", {"Kat:", "Kenar:", ""}, {"3", "8", ""}},
        {"Yuzey", {"X Bolme:", "Y Bolme:", ""}, {"4", "4", ""}},
        {"Kutu", {"X Bolme:", "Y Bolme:", "Z Bolme:"}, {"1", "1", "1"}},
    };
    auto* combo = control<QComboBox>(*page, kMeshPrimitive);
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->currentText(), "Kutu");
    EXPECT_EQ(control<QLabel>(*page, kMeshLabel3)->text(), "Z Bolme:");
    const int fields[3] = {kMeshField1, kMeshField2, kMeshField3};
    const int labels[3] = {kMeshLabel1, kMeshLabel2, kMeshLabel3};
    for (const auto& c : cases) {
        // A marker that must vanish, which shows that the choice really refills the field.
        type(*page, kMeshField1, "99");
        combo->setCurrentIndex(combo->findText(c.kind));
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(control<QLabel>(*page, labels[i])->text().toStdString(), c.labels[i]) << c.kind;
            EXPECT_EQ(control<QLineEdit>(*page, fields[i])->text().toStdString(), c.values[i]) << c.kind;
            // Tests the label's first character: a field without a label must be disabled.
            EXPECT_EQ(control<QLineEdit>(*page, fields[i])->isEnabled(), *c.labels[i] != 0) << c.kind;
        }
    }
}

TEST_F(MeshPageTest, PlacePutsThePrimitiveIntoTheHeldRegion) {
    // No region is held yet, so the press only warns.
    press(*page, kMeshPlace);
    EXPECT_EQ(lastWarning(), "Once bir alan seciniz");
    EXPECT_TRUE(document.world().meshes.empty());

    // Counts can be traced: a box with one division has 6 sides of 2 triangles, 12 in all; a 3 by
    // 2 surface has 6 cells, also 12; a cylinder with 2 levels and 6 edges has 2 * 6 * 2 = 24 on
    // its wall and 6 on each cap. The third field keeps its default.
    const struct {
        const char* kind;
        const char* f1;
        const char* f2;
        size_t triangles;   // 0: refused with the warning
        const char* warning;
    } cases[] = {
        {"Kutu", "1", "1", 12, ""},
        {"Kutu", "0", "1", 0, "X Bolme: 1 ile 256 arasinda olmali"},
        {"Kutu", "", "1", 0, "X Bolme: 1 ile 256 arasinda olmali"},  // empty reads as 0
        {"Silindir", "2", "2", 0, "Kenar: 3 ile 256 arasinda olmali"},
        {"Silindir", "2", "6", 12 + 24, ""},
        {"Yuzey", "3", "2", 12, ""},
        {"Kure", "1", "", 32, ""},
        {"Kutu", "1", "100000", 0, "Y Bolme: 1 ile 256 arasinda olmali"},
    };
    // The region measures 64 by 32 by 16, so z is the thinnest direction and 16 its top.
    holdRegion({64, 32, 16}, {0, 0, 0});
    for (const auto& c : cases) {
        warnings.clear();
        const size_t meshes = document.world().meshes.size();
        const uint64_t revision = document.revision();
        auto* combo = control<QComboBox>(*page, kMeshPrimitive);
        // The kind has to be chosen before the fields are typed, because choosing refills them.
        combo->setCurrentIndex(combo->findText(c.kind));
        type(*page, kMeshField1, c.f1);
        type(*page, kMeshField2, c.f2);
        press(*page, kMeshPlace);
        EXPECT_EQ(lastWarning(), c.warning) << c.kind << " " << c.f1 << " " << c.f2;
        if (!c.triangles) {
            EXPECT_EQ(document.world().meshes.size(), meshes);
            // A refused press must not count as an edit.
            EXPECT_EQ(document.revision(), revision);
            continue;
        }
        ASSERT_EQ(document.world().meshes.size(), meshes + 1) << c.kind;
        const Mesh& m = document.world().meshes.back();
        EXPECT_EQ(m.triangles.size(), c.triangles) << c.kind;
        EXPECT_EQ(m.textureName, "tex/current");
        EXPECT_NEAR(m.bounds.max.z, 16, 1e-3f);
        // The surface lies on the box's thinnest side, at its top.
        EXPECT_NEAR(m.bounds.min.z, std::string(c.kind) == "Yuzey" ? 16 : 0, 1e-3f);
        EXPECT_GT(document.revision(), revision);
    }
    expectMeshesSound();
}

TEST_F(MeshPageTest, OperationsWithNothingToWorkOnChangeNothingAndSayWhy) {
    // A mesh exists but nothing in it is selected, so the warnings are about the selection and not
    // about an empty map.
    addQuad(0);
    const struct {
        int button;
        const char* warning;
    } cases[] = {
        {kMeshInvert, "Secili ucgen yok!"},
        {kMeshSeparate, "Secili ucgen yok!"},
        {kMeshSplitEdges, "Secili kenar yok!"},
        {kMeshFlipEdge, "Iki ucgen arasinda bir kenar seciniz"},
        {kMeshFlipTriangles, "Ortak kenari olan iki ucgen seciniz"},
        {kMeshMakeTriangle, "Sadece 3 nokta secilmeli!"},
        {kMeshSetName, "Secim yok!"},
        {kMeshStatistics, "Bir mesh seciniz"},
    };
    // The text comparison finds changes that did not move the revision; the revision comparison
    // finds edits recorded for nothing.
    const std::string before = document.saveToText();
    const uint64_t revision = document.revision();
    for (const auto& c : cases) {
        warnings.clear();
        press(*page, c.button);
        EXPECT_EQ(lastWarning(), c.warning) << c.button;
    }
    EXPECT_EQ(document.saveToText(), before);
    EXPECT_EQ(document.revision(), revision);
}

TEST_F(MeshPageTest, OperationsChangeTheSelectedTriangles) {
    // "t01" selects both triangles of the quad. Splitting the shared diagonal cuts both in two,
    // giving 4; separating leaves 1 and puts the other in a second mesh; the new triangle makes 2
    // + 1 = 3; inverting and flipping keep 2.
    const struct {
        int button;
        const char* select;  // "t1": triangle 1, "e": the shared diagonal, "v": three vertices
        size_t triangles;    // of the first world mesh afterwards
        size_t meshes;
    } cases[] = {
        {kMeshInvert, "t1", 2, 1},
        {kMeshSeparate, "t1", 1, 2},
        {kMeshSplitEdges, "e", 4, 1},
        {kMeshFlipEdge, "e", 2, 1},
        {kMeshFlipTriangles, "t01", 2, 1},
        {kMeshMakeTriangle, "v", 3, 1},
    };
    for (const auto& c : cases) {
        document.world().meshes.clear();
        // The reference serves only the setup before the press, since separating adds a mesh to
        // the same list.
        Mesh& m = addQuad(0);
        const std::string s = c.select;
        if (s == "t1") m.triangles[1].selected = 1;
        if (s == "t01") m.triangles[0].selected = m.triangles[1].selected = 1;
        // The diagonal joins vertices 0 and 2, and an edge may store its ends in either order.
        if (s == "e")
            for (MeshEdge& e : m.edges) e.selected = (e.v[0] == 0 && e.v[1] == 2) || (e.v[0] == 2 && e.v[1] == 0);
        if (s == "v") m.vertices[0].selected = m.vertices[1].selected = m.vertices[2].selected = 1;
        const uint64_t revision = document.revision();
        warnings.clear();
        const int refreshes = refreshed;
        press(*page, c.button);
        EXPECT_TRUE(warnings.empty()) << c.button << ": " << lastWarning();
        EXPECT_GT(document.revision(), revision) << c.button;
        // One press gives exactly one refresh, also when it makes a second mesh.
        EXPECT_EQ(refreshed, refreshes + 1);
        ASSERT_EQ(document.world().meshes.size(), c.meshes) << c.button;
        EXPECT_EQ(document.world().meshes[0].triangles.size(), c.triangles) << c.button;
        expectMeshesSound();
    }
}

TEST_F(MeshPageTest, ExtrudeDialogReadsItsFieldsAndRefusesZero) {
    // Lets this dialog really open, so that driveModal can type into it.
    platform.realDialogs = {kExtrudeDialog};
    // The quad has 4 border edges, and each gets a wall of 2 triangles per layer: 8 for one layer,
    // 16 for two. Unreadable lengths read as 0, so "abc", "" and "x" count as no length. In the
    // last row triangles are selected but no edge is.
    const struct {
        int button;
        const char *x, *y, *z, *count;
        size_t triangles;  // 2: nothing happened
        const char* warning;
    } cases[] = {
        {kMeshExtrudeBorders, "0", "0", "0", "1", 2, "Sifir uzunlukta uzatma\r\nyapilamaz!"},
        {kMeshExtrudeBorders, "abc", "", "x", "3", 2, "Sifir uzunlukta uzatma\r\nyapilamaz!"},
        {kMeshExtrudeBorders, "0", "0", "32", "1", 2 + 8, ""},
        {kMeshExtrudeBorders, "0", "0", "32", "2", 2 + 16, ""},
        {kMeshExtrudeBorders, "0", "0", "32", "0", 2 + 8, ""},    // below 1 counts as 1
        {kMeshExtrudeBorders, "0", "0", "32", "zz", 2 + 8, ""},   // unreadable counts as 1
        {kMeshExtrudeBorders, "0", "0", "32", "5000", 2, "Kat Sayisi en fazla 256 olabilir"},
        {kMeshExtrudeEdges, "8", "0", "0", "1", 2, "Secili kenar yok!"},
    };
    for (const auto& c : cases) {
        document.world().meshes.clear();
        Mesh& m = addQuad(0);
        for (MeshTriangle& t : m.triangles) t.selected = 1;
        warnings.clear();
        // The first callable fills in the open dialog and the second opens it with the press. The
        // leading :: picks the global control helper, which takes the dialog's pointer.
        const QString seen = driveModal(
            [&](QDialog& d) {
                ::control<QLineEdit>(&d, kExtrudeX)->setText(c.x);
                ::control<QLineEdit>(&d, kExtrudeY)->setText(c.y);
                ::control<QLineEdit>(&d, kExtrudeZ)->setText(c.z);
                ::control<QLineEdit>(&d, kExtrudeCount)->setText(c.count);
                ::control<QPushButton>(&d, kControlOk)->click();
            },
            [&] { press(*page, c.button); });
        EXPECT_EQ(seen, "dlg127");
        EXPECT_EQ(lastWarning(), c.warning) << c.z << " " << c.count;
        EXPECT_EQ(document.world().meshes[0].triangles.size(), c.triangles) << c.z << " " << c.count;
        expectMeshesSound();
    }
    // "Iptal" changes nothing.
    driveModal([](QDialog& d) { ::control<QPushButton>(&d, kControlCancel)->click(); },
               [&] { press(*page, kMeshExtrudeBorders); });
    // The last row was refused, so its quad still had 2 triangles with both selected; without the
    // cancel, a length would have added walls.
    EXPECT_EQ(document.world().meshes[0].triangles.size(), 2u);
}

TEST_F(MeshPageTest, NameAndStatisticsFollowTheNumberOfSelectedMeshes) {
    addQuad(0).selected = 1;
    press(*page, kMeshGetName);
    EXPECT_EQ(control<QLineEdit>(*page, kMeshName)->text(), "quad0");
    type(*page, kMeshName, "kaya");
    press(*page, kMeshSetName);
    EXPECT_EQ(document.world().meshes[0].name, "kaya");
    press(*page, kMeshStatistics);
    ASSERT_FALSE(platform.messages.empty());
    EXPECT_EQ(platform.messages.back().text, "2 ucgen, 4 kose");
    EXPECT_EQ(platform.messages.back().caption, "Mesh istatistikleri:");

    // With two meshes selected there is no single name to show, so the field gets a placeholder,
    // and setting a name or asking for statistics is refused.
    addQuad(8).selected = 1;
    press(*page, kMeshGetName);
    EXPECT_EQ(control<QLineEdit>(*page, kMeshName)->text(), "<COKLU SECIM!>");
    type(*page, kMeshName, "ikisi");
    press(*page, kMeshSetName);
    EXPECT_EQ(lastWarning(), "Coklu mesh seciminin ismi \r\ndegistirilemez");
    // The typed name must not reach either mesh.
    EXPECT_EQ(document.world().meshes[1].name, "quad8");
    press(*page, kMeshStatistics);
    EXPECT_EQ(lastWarning(), "Sadece bir tane mesh seciniz");

    for (Mesh& m : document.world().meshes) m.selected = 0;
    press(*page, kMeshGetName);
    EXPECT_EQ(control<QLineEdit>(*page, kMeshName)->text(), "<SECIM YOK!>");
}

TEST_F(MeshPageTest, CheckBoxesSetTheirOptionsAndLooseVerticesAreCleared) {
    const struct {
        int control;
        bool Options::*option;
    } boxes[] = {{kMeshShowTriangles, &Options::showmeshtris},
                 {kMeshShowNames, &Options::showmeshnames},
                 {kMeshShowBackFaces, &Options::showbackfaces}};
    for (const auto& b : boxes) {
        // Read from the options rather than assumed, so the test holds whichever way a default is
        // set.
        const bool initial = options.*b.option;
        EXPECT_EQ(control<QCheckBox>(*page, b.control)->isChecked(), initial);
        control<QCheckBox>(*page, b.control)->click();
        EXPECT_EQ(options.*b.option, !initial);
    }
    document.looseVertices.addVertex({1, 2, 3});
    document.looseVertices.addVertex({9, 2, 3});
    press(*page, kMeshClearLooseVertices);
    EXPECT_TRUE(document.looseVertices.vertices.empty());
}

TEST_F(MeshPageTest, UvEditorNeedsSelectedTrianglesOfOneMeshWithALoadedTexture) {
    // Slot -1 stands for a texture that is not loaded. The selection is checked apart from it: one
    // selected triangle in each of two meshes is refused even with slot 0.
    const struct {
        const char* name;
        bool firstSelected, secondSelected;
        int slot;
        const char* warning;
        bool opened;
    } cases[] = {
        {"none selected", false, false, 0, "Sadece Bir Tane Mesh'den\r\nucgen(ler) Seciniz", false},
        {"two meshes", true, true, 0, "Sadece Bir Tane Mesh'den\r\nucgen(ler) Seciniz", false},
        {"no texture", true, false, -1, "Mesh'in deseni yuklenmemis", false},
        {"one mesh", false, true, 0, "", true},
    };
    for (const auto& c : cases) {
        document.world().meshes.clear();
        // Set up completely before the second quad is added, which may invalidate this reference.
        Mesh& first = addQuad(0);
        first.triangles[0].selected = c.firstSelected;
        first.textureSlot = c.slot;
        Mesh& second = addQuad(8);
        second.triangles[1].selected = c.secondSelected;
        second.textureSlot = c.slot;
        warnings.clear();
        // Otherwise a dialog opened in an earlier row could be taken for this one's.
        platform.events.clear();
        press(*page, kMeshUvEditor);
        EXPECT_EQ(lastWarning(), c.warning) << c.name;
        // The platform records the opening as an event, so the editor's own window is not needed
        // here.
        const bool opened = std::find(platform.events.begin(), platform.events.end(), "dialog:216") != platform.events.end();
        EXPECT_EQ(opened, c.opened) << c.name;
    }
}

}  // namespace

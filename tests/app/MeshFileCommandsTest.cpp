/*
 * Checks the commands that export and import meshes as STM, 3DS and CRB files. Answers for the
 * message box and the file chooser are queued on the test platform before a command runs, and the
 * requests it recorded are inspected afterwards. Exported files are read back with the program's
 * own readers or as text, and imports are checked in the document. The fixture's two meshes, one
 * selected and one not, make the effect of the selection visible.
 */
#include "ShellFixture.h"
#include "app/MenuCommands.h"
#include "meshio/File3ds.h"
#include "meshio/StmFile.h"

namespace {

Mesh triangleMesh(const std::string& name, bool selected) {
    Mesh m;
    m.name = name;
    m.textureName = "duvar/tugla";
    m.selected = selected;
    MeshTriangle t;
    const Vector3 p[3] = {{0, 0, 0}, {64, 0, 0}, {0, 64, 0}};
    // addVertex returns the index that the triangle stores. The texture coordinates differ per
    // corner: (0, 0.5), (1, 0.5) and (2, 0.5).
    for (int c = 0; c < 3; ++c) t.v[c] = m.addVertex(p[c]), t.st[c] = TexPair{float(c), 0.5f};
    m.addTriangle(t);
    return m;
}

class MeshFileCommandsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        writeSampleOptions("toolbaron 0\ndlgbaron 0\n");
        start();
        entity(0).addMesh(triangleMesh("secili", true));
        entity(0).addMesh(triangleMesh("diger", false));
        takeEvents();
    }
    // Returns the mesh names in file order. An absent or empty file and a failed read are each
    // reported as a test failure, with the path or the reader's error text.
    std::vector<std::string> namesIn(const std::string& path, bool threeDs) {
        std::string bytes, error;
        EXPECT_TRUE(readWholeFile(path).size() > 0) << path;
        bytes = readWholeFile(path);
        std::vector<Mesh> meshes;
        EXPECT_TRUE(threeDs ? read_3ds(bytes, meshes, &error) : read_stm(bytes, meshes, &error)) << error;
        std::vector<std::string> names;
        for (const Mesh& m : meshes) names.push_back(m.name);
        return names;
    }
};

TEST_F(MeshFileCommandsTest, ExportAsksWhetherOnlySelectedMeshesGo) {
    struct Case {
        int command;
        bool threeDs;
        MessageAnswer answer;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {kCmdExportStm, false, MessageAnswer::Yes, {"secili"}},
        {kCmdExportStm, false, MessageAnswer::No, {"secili", "diger"}},
        {kCmdExport3ds, true, MessageAnswer::Yes, {"secili"}},
        {kCmdExport3ds, true, MessageAnswer::No, {"secili", "diger"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case writes to its own file, out0 to out3, so the result of an earlier export
        // cannot pass for a later one.
        const std::string path = (dir / ("out" + std::to_string(n++))).string();
        platform.messageAnswers.push_back(c.answer);
        platform.fileAnswers.push_back(path);
        shell->HandleCommand(c.command);
        ASSERT_FALSE(platform.messages.empty());
        EXPECT_EQ(platform.messages.back().text, "Sadece secili meshler mi ihrac edilsin?");
        // The same caption is expected for both formats; only the chooser's pattern tells them
        // apart.
        EXPECT_EQ(platform.messages.back().caption, "STM Ithal et");
        EXPECT_EQ(platform.messages.back().buttons, MessageButtons::YesNoCancel);
        EXPECT_EQ(platform.fileRequests.back().pattern, c.threeDs ? "*.3DS" : "*.STM");
        EXPECT_EQ(namesIn(path, c.threeDs), c.names);
    }
}

TEST_F(MeshFileCommandsTest, CancelledExportShowsNoChooser) {
    for (int command : {kCmdExportStm, kCmdExport3ds}) {
        platform.messageAnswers.push_back(MessageAnswer::Cancel);
        shell->HandleCommand(command);
        const std::vector<std::string> events = takeEvents();
        // The question is the only event, so no file chooser followed it. The rfind call with
        // position 0 tests whether the text starts with the prefix.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].rfind("message:", 0), 0u);
    }
}

TEST_F(MeshFileCommandsTest, ImportAddsMeshesAndRefusedFilesAreReported) {
    const std::string stm = (dir / "in.stm").string(), tds = (dir / "in.3ds").string();
    // The last argument limits the export to selected meshes: the STM file gets both and the 3DS
    // file only "secili". Importing them gives 2 + 2 + 1 = 5 meshes, with the STM ones at index 2
    // and 3 and the 3DS one at 4.
    ASSERT_TRUE(export_stm(globals->document, stm, false));
    ASSERT_TRUE(export_3ds(globals->document, tds, true));
    platform.fileAnswers.push_back(stm);
    shell->HandleCommand(kCmdImportStm);
    platform.fileAnswers.push_back(tds);
    shell->HandleCommand(kCmdImport3ds);
    EXPECT_EQ(platform.fileRequests.at(0).pattern, "*.STM");
    EXPECT_EQ(platform.fileRequests.at(1).pattern, "*.3DS");
    ASSERT_EQ(entity(0).meshes.size(), 5u);
    EXPECT_EQ(entity(0).meshes[2].textureName, "duvar/tugla");
    // The fixture set only a texture name, so the path must have been filled in during the import.
    EXPECT_FALSE(entity(0).meshes[2].texturePath.empty());
    EXPECT_EQ(entity(0).meshes[4].name, "secili");
    EXPECT_TRUE(platform.messages.empty());

    writeWholeFile(dir / "bad.stm", "STM0\x05");
    platform.fileAnswers.push_back((dir / "bad.stm").string());
    shell->HandleCommand(kCmdImportStm);
    // A refused file leaves the document as it was: still five meshes, and one message that names
    // the file.
    EXPECT_EQ(entity(0).meshes.size(), 5u);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Mesh dosyasi okunamadi: " + (dir / "bad.stm").string());
}

TEST_F(MeshFileCommandsTest, TriangleExportWritesEveryTriangle) {
    const std::string path = (dir / "all.crb").string();
    platform.fileAnswers.push_back(path);
    shell->HandleCommand(kCmdExportCrb);
    EXPECT_EQ(platform.fileRequests.back().pattern, "*.CRB");
    // Both meshes have one triangle, so the count of 2 shows that the unselected mesh is written
    // too.
    EXPECT_EQ(readWholeFile(path).rfind("NUMTRI: 2\n", 0), 0u);

    platform.fileAnswers.push_back((dir / "missing" / "all.crb").string());
    shell->HandleCommand(kCmdExportCrb);
    // This one message belongs to the failed write into a missing directory, which also means that
    // the successful export before it showed none.
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "Dosya yazilamadi: " + (dir / "missing" / "all.crb").string());
}

}  // namespace

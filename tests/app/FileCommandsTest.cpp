/*
 * Checks the commands that open, save and clear maps, using real files in the test folder dir.
 * Tests write their input there, mostly with boxMap, and either queue a path in
 * platform.fileAnswers before running a command or call OpenMap and SaveMap directly. They then
 * compare the document, window title, currentFileName, messages and bytes on disk. With no queued
 * answer the file chooser counts as cancelled. A refused file or a failed save must leave the open
 * map and its name alone, while a map cut off part way is shown but goes untitled.
 */
#include <QAction>
#include <QMainWindow>
#include <QProgressBar>

#include "ShellFixture.h"
#include "app/MainWindow.h"
#include "app/MenuCommands.h"
#include "app/StatusBar.h"

namespace {

// A world with n box brushes of 64 units in a row along x, and one light.
std::string boxMap(int brushes) {
    // Face planes of the box 0..64 as three points each, then the texture part of the line.
    static const int planes[6][9] = {
        {0, 0, 64, 0, 64, 64, 64, 0, 64}, {0, 0, 0, 64, 0, 0, 0, 64, 0},   {0, 0, 0, 0, 0, 64, 64, 0, 0},
        {0, 64, 0, 64, 64, 0, 0, 64, 64}, {0, 0, 0, 0, 64, 0, 0, 0, 64},   {64, 0, 0, 64, 0, 64, 64, 64, 0},
    };
    std::string text = "{\n\"classname\" \"worldspawn\"\n";
    // Box i is shifted by 128 * i along x only. The boxes are 64 wide, so a gap of 64 separates
    // neighbours: box 2 covers x from 256 to 320.
    for (int i = 0; i < brushes; ++i) {
        text += "{\n";
        for (const auto& p : planes) {
            // Each plane row holds x, y, z three times, so point k starts at p[3 * k]. For box 2
            // the first point of the first plane, 0 0 64, is written as "( 256 0 64 )".
            for (int k = 0; k < 3; ++k)
                text += "( " + std::to_string(p[3 * k] + 128 * i) + " " + std::to_string(p[3 * k + 1]) + " " +
                        std::to_string(p[3 * k + 2]) + " ) ";
            // All faces name the same texture, so a map of any size needs just one texture, which
            // the slot tests below depend on.
            text += "duvar/tugla [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1 0 \"\"\n";
        }
        text += "}\n";
    }
    // The first brace closes the world. The light is a second entity without brushes, so boxMap(n)
    // reads back as two entities and n brushes.
    text += "}\n{\n\"classname\" \"isik_lamba\"\n\"origin\" \"0 0 96\"\n}\n";
    return text;
}

class FileCommandsTest : public ShellTest {
protected:
    // Runs the base SetUp first, then writes the options before start(), so that each test begins
    // with a running shell and an untitled map.
    void SetUp() override {
        ShellTest::SetUp();
        writeSampleOptions("toolbaron 0\ndlgbaron 0\n");
        start();
    }
    std::string title() const { return shell->mainWindow()->windowTitle().toStdString(); }
    // Adds up the brushes of all entities, so the count does not depend on which entity owns them.
    size_t brushCount() const {
        size_t n = 0;
        for (const Entity& e : globals->document.entities) n += e.brushes.size();
        return n;
    }
};

TEST_F(FileCommandsTest, OpenReadsTheChosenMapResolvesTexturesAndNamesIt) {
    const std::string path = (dir / "boxes.map").string();
    writeWholeFile(path, boxMap(3));
    // Queued for the chooser that kCmdOpen shows; the command takes its path from here.
    platform.fileAnswers.push_back(path);
    shell->HandleCommand(kCmdOpen);
    ASSERT_EQ(platform.fileRequests.size(), 1u);
    EXPECT_EQ(platform.fileRequests[0].title, "DivuDire: Acilacak Dosya Sec");
    EXPECT_EQ(platform.fileRequests[0].filterText, "MAP Dosyalari(*.MAP)");
    EXPECT_TRUE(platform.fileRequests[0].mustExist);
    EXPECT_EQ(globals->document.entityCount(), 2u);
    ASSERT_EQ(brushCount(), 3u);
    const Face& face = globals->document.entities[0].brushes[0].faces[0];
    // A negative slot means that the face has no loaded texture.
    EXPECT_GE(face.textureSlot, 0) << "the sample's brick texture loads";
    EXPECT_EQ(shell->state.currentFileName, path);
    EXPECT_EQ(title(), "DivuDireor - " + path);
    EXPECT_TRUE(platform.messages.empty());
}

TEST_F(FileCommandsTest, ProgressBarFillsWhileALargeMapLoads) {
    const std::string path = (dir / "large.map").string();
    writeWholeFile(path, boxMap(400));
    std::vector<int> values;
    auto* bar = shell->statusBar()->findChild<QProgressBar*>("ctl1133");
    ASSERT_NE(bar, nullptr);
    // OpenMap returns only when loading is over, so the values in between can be seen only by
    // recording the signal.
    QObject::connect(bar, &QProgressBar::valueChanged, [&values](int v) { values.push_back(v); });
    ASSERT_TRUE(shell->OpenMap(path));
    // Must come before the iterator checks: max_element on an empty vector gives end(), which may
    // not be dereferenced, and end() - 1 would be invalid.
    ASSERT_GE(values.size(), 3u);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_GE(*std::max_element(values.begin(), values.end()), 95);
    // The last recorded value is left out because it is the drop back to 0, which the next check
    // covers.
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end() - 1)) << "rises while reading";
    EXPECT_EQ(values.back(), 0) << "empty again at the end";
}

TEST_F(FileCommandsTest, ProgressRangeFollowsTheTotal) {
    const struct {
        // Small totals are used as the range itself, large ones are scaled to 100: 500 of 1000
        // gives 50, and 999 of 1000 gives 99, rounded down so the bar is not full early. The pair
        // in the billions does not fit a 32-bit int and must still give 75. A total of 0 gets the
        // range 1, since Qt shows a busy indicator when minimum and maximum are both 0. A done
        // above the total is held at it, so 20 of 10 gives 10.
        long done, total;
        int maximum, value;
    } cases[] = {{5, 80, 80, 5}, {80, 80, 80, 80}, {500, 1000, 100, 50}, {999, 1000, 100, 99},
                 {3000000000L, 4000000000L, 100, 75}, {0, 0, 1, 0}, {20, 10, 10, 10}};
    for (const auto& c : cases) {
        shell->statusBar()->setProgress(c.done, c.total);
        EXPECT_EQ(shell->statusBar()->progressMaximum(), c.maximum) << c.done << "/" << c.total;
        EXPECT_EQ(shell->statusBar()->progressValue(), c.value) << c.done << "/" << c.total;
    }
}

TEST_F(FileCommandsTest, UnreadableFileIsReportedAndTheOpenMapStays) {
    const std::string kept = (dir / "kept.map").string();
    writeWholeFile(kept, boxMap(2));
    ASSERT_TRUE(shell->OpenMap(kept));
    // A folder with a map's name exists but cannot be read as a file, so a mere existence test
    // would not catch it. The other path fails earlier, as its parent folder is missing.
    std::filesystem::create_directory(dir / "folder.map");
    for (const std::string& bad : {(dir / "nowhere" / "gone.map").string(), (dir / "folder.map").string()}) {
        SCOPED_TRACE(bad);
        // Emptied in each round so that the count of one message belongs to this path alone.
        platform.messages.clear();
        EXPECT_FALSE(shell->OpenMap(bad));
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_NE(platform.messages[0].text.find(bad), std::string::npos);
        // The two brushes of kept.map, which shows that the failed open did not clear the document
        // first.
        EXPECT_EQ(brushCount(), 2u);
        EXPECT_EQ(title(), "DivuDireor - " + kept);
    }
}

TEST_F(FileCommandsTest, FilesThatAreNotMapsAreRefusedAndTheOpenMapStays) {
    const std::string kept = (dir / "kept.map").string();
    writeWholeFile(kept, boxMap(2));
    ASSERT_TRUE(shell->OpenMap(kept));
    const struct {
        const char* name;
        // A std::string and not a const char*, because the picture case contains zero bytes; it is
        // built with an explicit length of 20, as a plain literal would end at the first of them.
        std::string bytes;
        // A piece of the reason that the message must give after the file's path.
        const char* says;
    } cases[] = {
        {"picture.map", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20), "0x00"},
        {"noise.map", "\x01\x02 not a map } ( ) \"\n", "0x01"},
        {"empty.map", "", "hic entity yok"},
        {"text.map", "just some words\nand no braces\n", "hic entity yok"},
        {"cut early.map", "{\n\"classname\" \"worldspawn\"\n{\n( 0 0 64 ) ( 0 64", "satir 1'de baslayan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / c.name).string();
        writeWholeFile(path, c.bytes);
        platform.messages.clear();
        EXPECT_FALSE(shell->OpenMap(path));
        ASSERT_EQ(platform.messages.size(), 1u);
        // rfind with position 0 can match only at the start, so this tests that the message begins
        // with the text.
        EXPECT_EQ(platform.messages[0].text.rfind("Dosya acilamadi: " + path, 0), 0u) << platform.messages[0].text;
        EXPECT_NE(platform.messages[0].text.find(c.says), std::string::npos) << platform.messages[0].text;
        EXPECT_EQ(brushCount(), 2u);
        EXPECT_EQ(shell->state.currentFileName, kept);
        EXPECT_EQ(title(), "DivuDireor - " + kept);
        EXPECT_EQ(readWholeFile(path), c.bytes) << "the file is untouched";
    }
}

TEST_F(FileCommandsTest, ACutMapOpensUntitledAndSaveDoesNotWriteOverIt) {
    // Dropping the last 12 characters removes the origin's value and the closing brace, so the
    // file ends right after the key "origin".
    const std::string whole = boxMap(3);
    // Cut inside the light entity, after the world and its three brushes.
    const std::string cut = whole.substr(0, whole.size() - 12);
    const std::string path = (dir / "half.map").string();
    writeWholeFile(path, cut);
    // False here does not mean that the old map stays, as it does for refused files: the part that
    // was read replaces the document.
    EXPECT_FALSE(shell->OpenMap(path));
    ASSERT_EQ(platform.messages.size(), 1u);
    const std::string& text = platform.messages[0].text;
    EXPECT_EQ(text.rfind("Dosya yarim okundu: " + path, 0), 0u) << text;
    EXPECT_NE(text.find("entity'nin icinde bitiyor"), std::string::npos) << text;
    // The cut file does not end in a newline, so its last line is not counted by the newlines and
    // needs the + 1.
    const size_t lines = static_cast<size_t>(std::count(cut.begin(), cut.end(), '\n')) + 1;
    EXPECT_NE(text.find("Son okunan satir: " + std::to_string(lines)), std::string::npos) << text;
    EXPECT_EQ(brushCount(), 3u) << "what was read is shown";
    // The path is not taken over as the current name; otherwise the next save would replace the
    // longer original with the part that was read.
    EXPECT_EQ(shell->state.currentFileName, "<isimsiz>");
    EXPECT_EQ(title(), "DivuDireor - <isimsiz>");

    // Ctrl+S asks for a name; cancelling it leaves the cut file as it was.
    shell->HandleCommand(kCmdSave);
    // No answer was queued, so the one request shows that Save asked for a name and was then
    // cancelled.
    EXPECT_EQ(platform.fileRequests.size(), 1u);
    EXPECT_EQ(readWholeFile(path), cut);
}

TEST_F(FileCommandsTest, FailedSaveAsKeepsThePreviousNameAndTitle) {
    const std::string kept = (dir / "kept.map").string();
    writeWholeFile(kept, boxMap(1));
    ASSERT_TRUE(shell->OpenMap(kept));
    // The parent folder does not exist, so the write itself fails after the chooser has accepted
    // the name.
    const std::string unwritable = (dir / "no such folder" / "elsewhere.map").string();
    platform.fileAnswers.push_back(unwritable);
    shell->HandleCommand(kCmdSaveAs);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].text.find(unwritable), std::string::npos);
    // The name may change only after a successful write; if it changed earlier, later saves would
    // keep going to a path that cannot be written.
    EXPECT_EQ(shell->state.currentFileName, kept);
    EXPECT_EQ(title(), "DivuDireor - " + kept);
    // The next Ctrl+S goes to the name that works.
    globals->document.world().setKey("message", "sonra");
    shell->HandleCommand(kCmdSave);
    // Still the one message from the failed attempt, so the second save went through silently.
    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(readWholeFile(kept).find("sonra"), std::string::npos);
}

TEST_F(FileCommandsTest, SaveOnAnUntitledMapAsksForANameThenSavesWithoutAsking) {
    const std::string path = (dir / "new.map").string();
    platform.fileAnswers.push_back(path);
    shell->HandleCommand(kCmdSave);
    ASSERT_EQ(platform.fileRequests.size(), 1u);
    // A save may name a new file, unlike the open request, which insists on an existing one.
    EXPECT_FALSE(platform.fileRequests[0].mustExist);
    EXPECT_EQ(shell->state.currentFileName, path);
    EXPECT_EQ(title(), "DivuDireor - " + path);
    EXPECT_NE(readWholeFile(path).find("worldspawn"), std::string::npos);

    // A titled map saves to its name and leaves nothing selected.
    globals->document.world().setKey("message", "ikinci");
    // Set by hand so that the check for 0 at the end proves that saving cleared it.
    globals->document.world().selected = 1;
    shell->HandleCommand(kCmdSave);
    // The count has not grown since the first save, so the chooser was not shown again.
    EXPECT_EQ(platform.fileRequests.size(), 1u);
    EXPECT_NE(readWholeFile(path).find("ikinci"), std::string::npos);
    EXPECT_EQ(globals->document.world().selected, 0);
}

TEST_F(FileCommandsTest, CancelledSaveAsChangesNothing) {
    shell->HandleCommand(kCmdSaveAs);
    EXPECT_EQ(shell->state.currentFileName, "<isimsiz>");
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 3) << "only the options, the log and the autosave folder";
}

TEST_F(FileCommandsTest, FailedSaveNamesThePathAndKeepsWhatWasThere) {
    // A folder stands where the map should go: the write cannot replace it.
    const std::filesystem::path target = dir / "taken.map";
    std::filesystem::create_directory(target);
    // The file inside makes the folder non-empty, and its text later proves that the failed save
    // did not clear the folder away.
    writeWholeFile(target / "inside.txt", "kept\n");
    EXPECT_FALSE(shell->SaveMap(target.string()));
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_NE(platform.messages[0].text.find(target.string()), std::string::npos);
    EXPECT_EQ(readWholeFile(target / "inside.txt"), "kept\n");
    // The three entries of an unused test folder plus taken.map make four; a leftover temporary
    // file would be a fifth.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 4) << "no temporary file left";
}

TEST_F(FileCommandsTest, NewGivesOneWorldEntityAndFreesTheMapTextures) {
    const std::string path = (dir / "boxes.map").string();
    writeWholeFile(path, boxMap(2));
    ASSERT_TRUE(shell->OpenMap(path));
    // Read before kCmdNew, because the face it comes from goes away with the old document.
    const int slot = globals->document.entities[0].brushes[0].faces[0].textureSlot;
    ASSERT_GE(slot, 0);
    shell->HandleCommand(kCmdNew);
    EXPECT_FALSE(globals->texMgr.isUsed(slot));
    ASSERT_EQ(globals->document.entityCount(), 1u);
    EXPECT_EQ(globals->document.entities[0].className(), "worldspawn");
    EXPECT_EQ(title(), "DivuDireor - <isimsiz>");
}

TEST_F(FileCommandsTest, OpeningMapAfterMapDoesNotRunOutOfTextureSlots) {
    const std::string path = (dir / "boxes.map").string();
    writeWholeFile(path, boxMap(1));
    // Each map needs one texture. If opening a map did not release the slot of the one before, the
    // slots would be used up within this loop and its last rounds would find none free.
    for (int i = 0; i < TexMgr::kSlotLimit + 5; ++i) ASSERT_TRUE(shell->OpenMap(path));
    EXPECT_GE(globals->document.entities[0].brushes[0].faces[0].textureSlot, 0);
}

}  // namespace

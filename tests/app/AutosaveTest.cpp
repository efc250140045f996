/*
 * Runs the editor shell on a headless platform and checks when autosaves are written, which are
 * kept and when a start offers one back. Successive runs within a test share one folder and
 * options path, so the lock and autosaves left by one run are what the next one finds. Answers to
 * the recovery question must be queued on the platform before start(), because it is asked there.
 * A clean end is closeMainWindow(), then letShutdownEnd(), then dropping the shell.
 */
#include <chrono>

#include <unistd.h>

#include <QMainWindow>

#include "ShellFixture.h"
#include "app/AutosaveFiles.h"
#include "app/MainWindow.h"
#include "app/MenuCommands.h"
#include "app/StatusBar.h"

namespace fs = std::filesystem;

namespace {

// Above the largest process id the system hands out.
constexpr long kNoSuchProcess = 1L << 30;

// The path of the offered autosave follows the line break, so the expected message is this text
// plus the path.
constexpr const char* kRecoveryQuestion = "Editor son calismada duzgun kapanmadi. En son otomatik kayit acilsin mi?\n";

// A minimal map with one entity; the message tells otherwise equal files apart.
std::string mapWithMessage(const std::string& message) {
    return "{\n\"classname\" \"worldspawn\"\n\"message\" \"" + message + "\"\n}\n";
}

// A map that does not load counts as 0 brushes, so a failed load shows up as a wrong count.
size_t brushesIn(const std::string& path) {
    MapDocument document;
    if (!document.load(path)) return 0;
    return document.entities.empty() ? 0 : document.world().brushes.size();
}

class AutosaveTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        writeSampleOptions("toolbaron 0\ndlgbaron 0\n");
    }
    fs::path folder() const { return dir / "autosave"; }
    // Makes one change that the next saveNow() has to write.
    void edit() {
        addBox({0, 0, 0}, {32, 32, 32});
        globals->document.touch();
    }
    std::string lockPath() const { return lockPathFor(shell->state.optionsPath); }
    // Ends the editor as a crash would: no shutdown, the lock stays, naming a process that is gone.
    void crash() {
        // Fetched first, because lockPath() reads the shell that the next line destroys.
        const std::string lock = lockPath();
        shell.reset();
        // Written after the reset, so the lock is there whatever the shell's destruction did to
        // it. The real process id would not do: it belongs to this test, which is still alive, and
        // would read as a running editor.
        writeWholeFile(lock, lockText(kNoSuchProcess, thisHost()));
    }
    // The fresh platform drops the messages and answers of the run before, so message counts start
    // at zero. A test that needs an answer queued has to do these two steps itself.
    void restart() {
        platform = HeadlessPlatform();
        start();
    }
    static std::vector<std::string> names(const std::vector<std::string>& paths) {
        std::vector<std::string> out;
        for (const std::string& path : paths) out.push_back(fs::path(path).filename().string());
        return out;
    }
};

TEST_F(AutosaveTest, KeepsTheLastTenPerMapName) {
    const std::string where = folder().string();
    // Twelve writes with ten kept push out numbers 1 and 2. The oldest left is 000003, which is
    // why index i holds message i + 3 below. The other map name has its own numbering and pushes
    // out nothing here.
    for (int i = 1; i <= 12; ++i) ASSERT_TRUE(writeAutosave(where, "oda", mapWithMessage(std::to_string(i))));
    ASSERT_TRUE(writeAutosave(where, "diger", mapWithMessage("d")));
    const std::vector<std::string> kept = listAutosaves(where, "oda");
    ASSERT_EQ(kept.size(), static_cast<size_t>(kAutosavesKept));
    EXPECT_EQ(names(kept).front(), "oda-000003.map");
    EXPECT_EQ(names(kept).back(), "oda-000012.map");
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(readWholeFile(kept[i]), mapWithMessage(std::to_string(i + 3)));
    EXPECT_EQ(names(listAutosaves(where, "diger")), std::vector<std::string>{"diger-000001.map"});
    // No temporary file is left beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(where), {}), kAutosavesKept + 1);

    // A folder that cannot be written to: refused, and the kept ones stay.
    const std::string blocked = (dir / "blocked").string();
    // A plain file where the folder should be makes the write fail whatever rights the test runs
    // with; permission bits would not stop root.
    writeWholeFile(blocked, "a file, not a folder");
    EXPECT_FALSE(writeAutosave(blocked, "oda", mapWithMessage("x")));

    // Only the last extension is dropped, and a path without a name gives the same result as the
    // untitled map.
    const struct {
        const char* path;
        const char* name;
    } mapNames[] = {{"<isimsiz>", "isimsiz"}, {"/harita/oda.map", "oda"}, {"/harita/oda.eski.map", "oda.eski"},
                    {"", "isimsiz"}};
    for (const auto& m : mapNames) EXPECT_EQ(autosaveMapName(m.path), m.name) << m.path;
}

TEST_F(AutosaveTest, OnlyAWholeMapWithAnEntityIsOfferedForRecovery) {
    const struct File {
        const char* name;
        std::string text;
    } good{"oda-000001.map", mapWithMessage("good")}, newerGood{"diger-000001.map", mapWithMessage("newer")},
        damaged{"oda-000002.map", "{\n\"classname\" \"worldspawn\"\n{\n( 0 0 0 ) ( 1 0"},
        empty{"bos-000001.map", ""}, notAMap{"yazi-000001.map", "this is no map\n"},
        notAnAutosave{"notlar.map", mapWithMessage("not mine")};
    const struct {
        const char* name;
        std::vector<File> oldestFirst;
        const char* offered;  // null: nothing
    } cases[] = {
        {"nothing there", {}, nullptr},
        {"the newest of two", {good, newerGood}, "diger-000001.map"},
        {"a damaged newest is passed over", {good, damaged}, "oda-000001.map"},
        {"empty and unreadable ones never", {empty, notAMap}, nullptr},
        {"files of other names are no autosaves", {notAnAutosave}, nullptr},
    };
    for (const auto& c : cases) {
        // Each case needs an empty folder, or a file left by the case before could be offered.
        fs::remove_all(folder());
        fs::create_directories(folder());
        // The times start an hour back and grow by a minute per file, so the list order decides
        // which is newest, not the speed of writing. In the second case the newest file,
        // diger-000001, sorts first by name, so choosing by name order would fail.
        auto time = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (const File& file : c.oldestFirst) {
            writeWholeFile(folder() / file.name, file.text);
            fs::last_write_time(folder() / file.name, time += std::chrono::minutes(1));
        }
        const std::optional<std::string> offered = newestRecoverableAutosave(folder().string());
        const std::string expected = c.offered ? (folder() / c.offered).string() : "";
        EXPECT_EQ(offered.value_or(""), expected) << c.name;
    }
}

TEST_F(AutosaveTest, WritesOnlyChangesThatNoFileHoldsYet) {
    start();
    // Five minutes in milliseconds.
    EXPECT_EQ(shell->autosave.period(), 5 * 60 * 1000);
    EXPECT_FALSE(shell->autosave.saveNow()) << "nothing changed";
    edit();
    EXPECT_TRUE(shell->autosave.saveNow());
    EXPECT_FALSE(shell->autosave.saveNow()) << "no change since the last autosave";
    edit();
    EXPECT_TRUE(shell->autosave.saveNow());
    const std::vector<std::string> untitled = listAutosaves(folder().string(), "isimsiz");
    ASSERT_EQ(names(untitled), (std::vector<std::string>{"isimsiz-000001.map", "isimsiz-000002.map"}));
    // The autosave holds the whole document, not just the latest change.
    EXPECT_EQ(readWholeFile(untitled[1]), globals->document.saveToText());

    // Once saved, the map file holds it all; the next change goes under the map's name.
    const std::string path = (dir / "oda.map").string();
    // Queued before the command, which asks for the file name while it runs.
    platform.fileAnswers.push_back(path);
    shell->HandleCommand(kCmdSaveAs);
    EXPECT_FALSE(shell->autosave.saveNow());
    // Added as selected, so the check below can tell that the autosave did not clear the
    // selection.
    Brush& chosen = addBox({100, 0, 0}, {132, 32, 32}, true);
    globals->document.touch();
    EXPECT_TRUE(shell->autosave.saveNow());
    EXPECT_EQ(listAutosaves(folder().string(), "oda").size(), 1u);
    // Unlike a save, it leaves the selection, the map file and its name as they were.
    EXPECT_EQ(chosen.selected, 1);
    // The two edits before the save are in the map file; the third box is in the autosave alone.
    EXPECT_EQ(brushesIn(path), 2u);
    EXPECT_EQ(shell->state.currentFileName, path);
    // An autosave does not count as a save, so the user still has unsaved changes.
    EXPECT_TRUE(shell->unsaved.pending(globals->editor));
}

TEST_F(AutosaveTest, AnUnwritableFolderIsReportedOnceInTheStatusBarAndRetried) {
    start();
    fs::remove_all(folder());
    writeWholeFile(folder(), "a file where the folder belongs");
    for (int attempt = 0; attempt < 3; ++attempt) {
        edit();
        EXPECT_FALSE(shell->autosave.saveNow());
        // A failure shortens the wait from five minutes to one; the first success below restores
        // it.
        EXPECT_EQ(shell->autosave.period(), 60 * 1000) << "tried again sooner";
    }
    EXPECT_TRUE(platform.messages.empty()) << "no message boxes";
    EXPECT_NE(shell->statusBar()->noticeText().toStdString().find("Otomatik kayit yazilamadi"), std::string::npos);

    // This leaves no folder at all, so the retry also has to create it.
    fs::remove(folder());
    // No edit comes before this call, so its success shows that the failed attempts left the
    // change pending.
    EXPECT_TRUE(shell->autosave.saveNow()) << "the retry writes what is pending";
    EXPECT_TRUE(shell->statusBar()->noticeText().isEmpty());
    EXPECT_EQ(shell->autosave.period(), 5 * 60 * 1000);
}

TEST_F(AutosaveTest, AStartAfterACrashOffersTheNewestAutosaveAsAnUntitledMap) {
    start();
    edit();
    ASSERT_TRUE(shell->autosave.saveNow());
    const std::string saved = globals->document.saveToText();
    const std::string newest = listAutosaves(folder().string(), "isimsiz").back();
    crash();

    // No answer is queued, and the checks below expect the autosave to be opened all the same.
    restart();
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, kRecoveryQuestion + newest);
    EXPECT_EQ(platform.messages[0].buttons, MessageButtons::YesNo);
    // Both sides of the comparison are texts saved from a loaded document, so the file's own
    // formatting plays no part.
    MapDocument autosaved;
    ASSERT_TRUE(autosaved.load(newest));
    EXPECT_EQ(globals->document.saveToText(), autosaved.saveToText());
    EXPECT_EQ(globals->document.world().brushes.size(), 1u);
    EXPECT_EQ(shell->state.currentFileName, kUntitledMap);
    // The star shows that the recovered map counts as unsaved.
    EXPECT_EQ(shell->mainWindow()->windowTitle().toStdString(), "DivuDireor - <isimsiz> *");
    // Ctrl+S asks where the recovered map goes instead of writing over the autosave.
    shell->HandleCommand(kCmdSave);
    ASSERT_EQ(platform.fileRequests.size(), 1u);
    EXPECT_EQ(readWholeFile(newest), saved);

    // Declined: the editor starts on a new map.
    crash();
    // Done by hand instead of with restart(), which would replace the platform and lose the queued
    // answer.
    platform = HeadlessPlatform();
    platform.messageAnswers.push_back(MessageAnswer::No);
    start();
    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(globals->document.world().brushes.size(), 0u);

    // A clean shutdown removes the lock: the next start asks nothing.
    shell->closeMainWindow();
    ASSERT_TRUE(shell->isShutDown());
    EXPECT_FALSE(fs::exists(lockPathFor(shell->state.optionsPath)));
    letShutdownEnd();
    shell.reset();
    restart();
    EXPECT_TRUE(platform.messages.empty());
    // The new run has taken the lock again.
    EXPECT_TRUE(fs::exists(lockPathFor(shell->state.optionsPath)));
}

TEST_F(AutosaveTest, OnlyALockWhoseEditorIsGoneOffersRecovery) {
    const std::string host = thisHost();
    // An editor counts as running only when the lock names both a live process and this host; a
    // lock that cannot be read that way counts as left by a crash. The parent process plays the
    // other editor, since it is alive while the test runs.
    const struct {
        const char* name;
        std::string lock;
        bool running;  // another editor still runs: no offer, and its lock is left alone
    } cases[] = {
        {"this process", lockText(::getpid(), host), true},
        {"a live process", lockText(::getppid(), host), true},
        {"a process that is gone", lockText(kNoSuchProcess, host), false},
        {"a live process id on another host", lockText(::getppid(), host + "-baska"), false},
        {"an older editor's lock", std::to_string(::getppid()) + "\n", false},
        {"an empty lock", "", false},
        {"process id zero", lockText(0, host), false},
        {"a negative process id", lockText(-1, host), false},
        {"a process id past the end", "pid 99999999999999999999\nhost " + host + "\n", false},
    };
    // Worked out from the options path, because no shell exists yet to ask. The assertion after
    // start() confirms that it is the same file.
    const std::string lock = lockPathFor((dir / "divudire.ini").string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a readable autosave no question would come, and the cases of a crashed editor
        // could not be told from a running one.
        ASSERT_TRUE(writeAutosave(folder().string(), "oda", mapWithMessage("x")));
        writeWholeFile(lock, c.lock);
        platform = HeadlessPlatform();
        platform.messageAnswers.push_back(MessageAnswer::No);  // the offer, when there is one
        start();
        ASSERT_EQ(lockPath(), lock);
        EXPECT_EQ(platform.messages.size(), c.running ? 0u : 1u);
        EXPECT_EQ(readWholeFile(lock), c.running ? c.lock : lockText(::getpid(), host));
        // A repeated claim must change nothing: the editor keeps its own lock and leaves a live
        // editor's alone.
        shell->autosave.claimLock();
        EXPECT_EQ(readWholeFile(lock), c.running ? c.lock : lockText(::getpid(), host)) << "taken from a live editor";

        shell->closeMainWindow();
        ASSERT_TRUE(shell->isShutDown());
        // Shutting down removes the lock this editor took, but not one it found held at the start.
        EXPECT_EQ(fs::exists(lock), c.running);
        if (c.running) {
            EXPECT_EQ(readWholeFile(lock), c.lock);
        }
        letShutdownEnd();
        shell.reset();
    }
}

TEST_F(AutosaveTest, TheSecondEditorTakesTheLockWhenTheFirstShutsDown) {
    const std::string lock = lockPathFor((dir / "divudire.ini").string());
    fs::create_directories(folder());
    // The parent process stands in for a first editor that is still running.
    const std::string first = lockText(::getppid(), thisHost());
    writeWholeFile(lock, first);
    start();
    EXPECT_EQ(readWholeFile(lock), first);
    // The first editor shuts down cleanly.
    fs::remove(lock);
    // With the file gone the claim succeeds, although the same editor had to leave the lock alone
    // at its start.
    shell->autosave.claimLock();
    EXPECT_EQ(readWholeFile(lock), lockText(::getpid(), thisHost()));
    // This editor crashes: the next start finds its lock and offers the autosave back.
    ASSERT_TRUE(writeAutosave(folder().string(), "oda", mapWithMessage("x")));
    crash();
    platform = HeadlessPlatform();
    platform.messageAnswers.push_back(MessageAnswer::No);
    start();
    EXPECT_EQ(platform.messages.size(), 1u);
}

TEST_F(AutosaveTest, ALockWithoutAReadableAutosaveAsksNothing) {
    start();
    // The lock alone now says that the last run crashed.
    crash();
    fs::create_directories(folder());
    writeWholeFile(folder() / "isimsiz-000001.map", "");
    // This map breaks off inside a brush, and the other file is empty, so neither can be offered
    // and the start goes on with an untitled map.
    writeWholeFile(folder() / "isimsiz-000002.map", "{\n\"classname\" \"worldspawn\"\n{\n");
    restart();
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(shell->state.currentFileName, kUntitledMap);
}

}  // namespace

/*
 * Checks when the map counts as differing from its file, how the window title shows it, and when
 * the user is asked before changes are lost. The tests queue answers for the file chooser and the
 * message boxes on the headless platform, run a command, and then compare the title, the recorded
 * messages and the files on disk. One table walks the undo history through saves and edits;
 * another crosses the ways of leaving a map with the possible answers.
 */
#include <chrono>
#include <functional>

#include <QApplication>
#include <QMainWindow>

#include "ShellFixture.h"
#include "app/MainWindow.h"
#include "app/MenuCommands.h"
#include "edit/Transforms.h"
#include "views/KeyCodes.h"

namespace {

constexpr const char* kQuestion = "Haritada kaydedilmemis degisiklikler var. Kaydedilsin mi?";
constexpr const char* kNotSaved = "Harita kaydedilmedi; islem iptal edildi.";

// The text of the smallest map, a world entity without brushes, so that a brush found in the file
// later must have come from a save.
std::string worldOnly() { return "{\n\"classname\" \"worldspawn\"\n}\n"; }

size_t countBrushes(const MapDocument& document) {
    size_t n = 0;
    for (const Entity& e : document.entities) n += e.brushes.size();
    return n;
}

// Returns 0 both for a map without brushes and for a path that does not load, so a missing file or
// a folder in its place counts as nothing saved.
size_t brushesIn(const std::string& path) {
    MapDocument document;
    return document.load(path) ? countBrushes(document) : 0;
}

class UnsavedChangesTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        writeSampleOptions("toolbaron 0\ndlgbaron 0\n");
        start();
    }
    // An edit as the editing commands make it: a brush, and the document's revision raised.
    void edit() {
        addBox({0, 0, 0}, {64, 64, 64});
        // addBox puts the brush straight into the entity, so the revision has to be raised by
        // hand.
        globals->document.touch();
    }
    size_t brushCount() const { return countBrushes(globals->document); }
    std::string title() const { return shell->mainWindow()->windowTitle().toStdString(); }
};

TEST_F(UnsavedChangesTest, TitleMarksChangesUntilTheyAreSaved) {
    EXPECT_EQ(title(), "DivuDireor - <isimsiz>");
    edit();
    // The title follows an edit by itself, without a command refreshing it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Runs the event loop in slices of up to 20 ms until the title changes; the two second limit
    // turns a title that never changes into a failed check, not a hang.
    while (title() == "DivuDireor - <isimsiz>" && std::chrono::steady_clock::now() < until)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(title(), "DivuDireor - <isimsiz> *");

    const std::string path = (dir / "oda.map").string();
    // Answers are queued before the command runs, because the chooser asks for its answer while
    // the command is being handled.
    platform.fileAnswers.push_back(path);
    shell->HandleCommand(kCmdSaveAs);
    EXPECT_EQ(title(), "DivuDireor - " + path);
    // A selection change alone is no change to the file.
    globals->document.touchSelection();
    shell->RefreshViewsAndStatus();
    EXPECT_EQ(title(), "DivuDireor - " + path);
    edit();
    shell->RefreshViewsAndStatus();
    EXPECT_EQ(title(), "DivuDireor - " + path + " *");
    shell->HandleCommand(kCmdSave);
    EXPECT_EQ(title(), "DivuDireor - " + path);

    // Opening and starting anew leave nothing unsaved.
    edit();
    // The edit above is unsaved, so New will ask; the Open further down needs no such answer
    // because New left a clean map.
    platform.messageAnswers.push_back(MessageAnswer::No);
    shell->HandleCommand(kCmdNew);
    EXPECT_EQ(title(), "DivuDireor - <isimsiz>");
    platform.fileAnswers.push_back(path);
    shell->HandleCommand(kCmdOpen);
    EXPECT_EQ(title(), "DivuDireor - " + path);
}

TEST_F(UnsavedChangesTest, EditsThroughTheEditorMarkTheTitleAndUndoDoesToo) {
    const std::string path = (dir / "oda.map").string();
    addBox({0, 0, 0}, {64, 64, 64}, true);
    platform.fileAnswers.push_back(path);
    shell->HandleCommand(kCmdSaveAs);
    EXPECT_EQ(title(), "DivuDireor - " + path);

    // The save cleared the selection, and the detail command needs a selected brush to work on.
    globals->document.world().brushes[0].selected = 1;
    shell->HandleCommand(kCmdMakeDetail);
    EXPECT_EQ(title(), "DivuDireor - " + path + " *");
    shell->HandleCommand(kCmdSave);
    EXPECT_EQ(title(), "DivuDireor - " + path);
    // Undoing the saved edit leaves the map unlike its file again.
    shell->HandleCommand(kCmdUndo);
    EXPECT_EQ(title(), "DivuDireor - " + path + " *");
    platform.messageAnswers.push_back(MessageAnswer::Cancel);
    shell->HandleCommand(kCmdNew);
    // One message in the whole test: neither the saves nor the undo asked anything, only this New
    // did.
    EXPECT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(brushCount(), 1u);
}

// Each letter is one action, each mark below it whether the map then differs from its file:
// e an edit through the editor (one step), u undo, r redo, s save, o an edit that leaves no step,
// x an edit through the editor that changes more than it records (the history is cleared).
TEST_F(UnsavedChangesTest, UnsavedFollowsTheHistoryBackToTheSavedState) {
    const std::string path = (dir / "oda.map").string();
    // The marks line up with the actions one to one. In "eesueuurrs" the save is made at two
    // steps; undoing one and editing anew throws the saved step away, so redoing to two steps
    // again is still unsaved, and only the last save clears the mark.
    const struct {
        const char* name;
        const char* actions;
        const char* unsaved;  // '*' unsaved, '.' as on disk
        // With a depth of 2, "seeeuu" drops the first step, so two undos end one edit after the
        // save. In "eseeuu" the dropped step came before the save, so two undos land exactly on
        // it.
        size_t maxSteps = History::kMaxSteps;
    } cases[] = {
        {"undo back to the save is clean, redo is not", "eseur", "*.*.*"},
        {"undo past the save is unsaved", "esur", "*.*."},
        {"steps thrown away after the save never come back", "eesueuurrs", "**.******."},
        {"an edit without a step stays unsaved through undo and redo", "eseuoru", "*.*.***"},
        {"a step after an edit without one", "esoeu", "*.***"},
        {"an edit without a step, then saved", "oseur", "*.*.*"},
        {"edits the history could not record, saved between", "xsxeu", "*.***"},
        {"old steps dropped past the depth: the bottom is not the save", "seeeuu", ".*****", 2},
        {"old steps dropped past the depth: the bottom is the save", "eseeuu", "*.***.", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(std::string(c.actions).size(), std::string(c.unsaved).size());
        // New asks only when something is pending. An answer queued without need would stay behind
        // and be taken by a later question.
        if (shell->unsaved.pending(globals->editor)) platform.messageAnswers.push_back(MessageAnswer::No);
        shell->HandleCommand(kCmdNew);
        // The globals outlive each case, so the depth is set anew every time, or a limit of 2
        // would carry over.
        globals->editor.history.setLimits(c.maxSteps, History::kMaxBytes);
        // Two brushes are needed: action e moves the first, and action x changes the second behind
        // the recorder's back.
        addBox({0, 0, 0}, {64, 64, 64});
        addBox({128, 0, 0}, {192, 64, 64});
        platform.fileAnswers.push_back(path);
        shell->HandleCommand(kCmdSaveAs);
        ASSERT_FALSE(shell->unsaved.pending(globals->editor));
        // Drops the question that New may have asked above, so the count at the end of the case
        // covers the last New alone.
        platform.messages.clear();
        int outside = 0;
        for (size_t i = 0; c.actions[i]; ++i) {
            // Names the actions done so far in a failure, such as "ese" for the third action of
            // "eseur".
            SCOPED_TRACE(std::string(c.actions, i + 1));
            switch (c.actions[i]) {
                case 'e':
                    // A save clears the selection, so the brush is selected again before each
                    // move.
                    globals->document.world().brushes[0].selected = 1;
                    ASSERT_TRUE(globals->editor.transaction("Tasima", [&] { moveSelection(globals->selection, {8, 0, 0}); }));
                    break;
                case 'u': ASSERT_TRUE(globals->editor.undo()); break;
                case 'r': ASSERT_TRUE(globals->editor.redo()); break;
                case 's': shell->HandleCommand(kCmdSave); break;
                case 'x':
                    // With nothing selected the transaction has no brush to record, so the change
                    // to the second one goes past it.
                    globals->selection.clearAll();
                    ASSERT_TRUE(globals->editor.transaction("Yanlis", [&] {
                        std::vector<Brush>& brushes = globals->document.world().brushes;
                        // Rebuilt faces: an unselected brush changed while the selection alone is recorded.
                        brushes[1].faces = std::vector<Face>(brushes[0].faces);
                    }));
                    break;
                case 'o':
                    // The counter gives every such edit a new value, so repeating the action still
                    // changes the document.
                    globals->document.world().setKey("message", std::to_string(++outside));
                    globals->document.touch();
                    break;
            }
            const bool unsaved = c.unsaved[i] == '*';
            EXPECT_EQ(shell->unsaved.pending(globals->editor), unsaved);
            // No event loop runs here, so the title is refreshed directly.
            shell->UpdateTitle();
            EXPECT_EQ(title(), "DivuDireor - " + path + (unsaved ? " *" : ""));
            // Clean means the file holds exactly this document.
            if (!unsaved) {
                EXPECT_EQ(globals->document.saveToText(), readWholeFile(path));
            }
        }
        // New asks only while something is unsaved.
        platform.messageAnswers.push_back(MessageAnswer::Cancel);
        shell->HandleCommand(kCmdNew);
        // The last mark of the case decides: '*' means that New asked once, '.' that it asked
        // nothing.
        EXPECT_EQ(platform.messages.size(), c.unsaved[std::string(c.unsaved).size() - 1] == '*' ? 1u : 0u);
        // When New did not ask, the Cancel is still queued and would answer the first question of
        // the next case.
        platform.messageAnswers.clear();
    }
}

TEST_F(UnsavedChangesTest, NewOpenAndExitAskBeforeChangesAreLost) {
    const std::string other = (dir / "diger.map").string();
    writeWholeFile(other, worldOnly());
    // Each action, and how to tell that it went on.
    const struct Action {
        const char* name;
        std::function<void()> run;
        std::function<bool()> wentOn;
    } actions[] = {
        {"New", [this] { shell->HandleCommand(kCmdNew); },
         [this] { return brushCount() == 0 && shell->state.currentFileName == kUntitledMap; }},
        {"Open",
         [this, &other] {
             // Queued when the action runs, after any answer for the save chooser, which matches
             // the order in which the two choosers open: first where to save, then what to open.
             platform.fileAnswers.push_back(other);
             shell->HandleCommand(kCmdOpen);
         },
         [this, &other] { return shell->state.currentFileName == other; }},
        {"Exit", [this] { shell->HandleCommand(kCmdExit); }, [this] { return shell->isShutDown(); }},
        {"Ctrl+X", [this] { press({kVkControl, 'X'}); }, [this] { return shell->isShutDown(); }},
        {"close box", [this] { shell->mainWindow()->close(); }, [this] { return shell->isShutDown(); }},
    };
    // Titled is a map opened from a file, Untitled has no file yet, and Unwritable is an opened
    // map whose path has since become a folder.
    enum class Map { Titled, Untitled, Unwritable };
    const struct {
        const char* name;
        Map map;
        MessageAnswer answer;
        std::optional<std::string> saveAs;  // the save chooser's answer for an untitled map
        // wentOn tells whether the action was carried out, saved whether the edit reached the
        // file. They differ for the answer No, where the action goes on but the file stays as it
        // was.
        bool wentOn, saved;
    } answers[] = {
        {"Yes saves the titled map, then goes on", Map::Titled, MessageAnswer::Yes, {}, true, true},
        {"Yes on an untitled map asks where", Map::Untitled, MessageAnswer::Yes, "yeni.map", true, true},
        {"Yes with the chooser cancelled stops", Map::Untitled, MessageAnswer::Yes, std::nullopt, false, false},
        {"Yes with a failing save stops", Map::Unwritable, MessageAnswer::Yes, {}, false, false},
        {"No goes on without saving", Map::Titled, MessageAnswer::No, {}, true, false},
        {"Cancel keeps everything", Map::Titled, MessageAnswer::Cancel, {}, false, false},
    };
    // Every action meets every answer, each time with a new shell and a new platform, so no
    // recorded message or unused answer passes from one round to the next.
    for (const Action& action : actions) {
        for (const auto& a : answers) {
            const std::string label = std::string(action.name) + ": " + a.name;
            // A round that ended in an exit leaves event loops ending at once; this must be
            // cleared before the next shell can run modal dialogs.
            if (shell->isShutDown()) letShutdownEnd();
            // The old shell goes before the platform it was given is replaced, and before start()
            // makes a second one on the same globals.
            shell.reset();
            platform = HeadlessPlatform();
            std::filesystem::remove_all(dir / "yeni.map");
            // In an unwritable round this path became a folder, which remove_all deletes as
            // readily as a file.
            std::filesystem::remove_all(dir / "oda.map");
            start();
            std::string mapPath = (dir / "oda.map").string();
            if (a.map != Map::Untitled) {
                writeWholeFile(mapPath, worldOnly());
                ASSERT_TRUE(shell->OpenMap(mapPath)) << label;
            }
            // A folder where the map was: the save cannot replace it.
            if (a.map == Map::Unwritable) {
                // The file has to go first, because a folder cannot be created under a name that
                // is taken.
                std::filesystem::remove(mapPath);
                std::filesystem::create_directory(mapPath);
            }
            // From here on the path is where a save would land, so the brush count below looks at
            // the right file for untitled maps too.
            if (a.map == Map::Untitled) mapPath = (dir / "yeni.map").string();
            // An empty optional stands for a cancelled chooser. The text in saveAs only says that
            // there is an answer; the path itself was set just above.
            if (a.map == Map::Untitled) platform.fileAnswers.push_back(a.saveAs ? std::optional(mapPath) : std::nullopt);
            edit();
            platform.messageAnswers.push_back(a.answer);
            action.run();

            ASSERT_FALSE(platform.messages.empty()) << label;
            EXPECT_EQ(platform.messages[0].text, kQuestion) << label;
            EXPECT_EQ(platform.messages[0].buttons, MessageButtons::YesNoCancel) << label;
            EXPECT_EQ(action.wentOn(), a.wentOn) << label;
            // The edit adds exactly one brush to a map that had none, so 1 proves that the save
            // took place and 0 that it did not.
            EXPECT_EQ(brushesIn(mapPath), a.saved ? 1u : 0u) << label;
            // A save that did not happen says that the action stopped.
            const bool toldStopped = platform.messages.back().text == kNotSaved;
            // Expected both when the chooser was cancelled and when writing failed. After No or
            // Cancel the question itself is the last message.
            EXPECT_EQ(toldStopped, a.answer == MessageAnswer::Yes && !a.saved) << label;
            if (!a.wentOn) {
                // A stopped action must leave the edit in memory, so the user can still save it
                // elsewhere.
                EXPECT_EQ(brushCount(), 1u) << label;
                EXPECT_FALSE(shell->isShutDown()) << label;
            }
        }
    }
}

TEST_F(UnsavedChangesTest, NothingIsAskedWithoutChanges) {
    const std::string path = (dir / "oda.map").string();
    writeWholeFile(path, worldOnly());
    platform.fileAnswers.push_back(path);
    // The map comes from disk and is not edited afterwards, so no message answers are queued for
    // the New and the Exit that follow.
    shell->HandleCommand(kCmdOpen);
    // A save clears the selection: that is no change to keep.
    globals->document.touchSelection();
    shell->HandleCommand(kCmdNew);
    shell->HandleCommand(kCmdExit);
    EXPECT_TRUE(shell->isShutDown());
    EXPECT_TRUE(platform.messages.empty());
}

}  // namespace

/*
 * Drives the real view widgets with synthetic mouse and key events and checks what reaches the
 * document, the selection, the region, the cursors and the hooks of the shared view state. The
 * fixture wires a selection into the tools and records messages, errors and commands in vectors,
 * so a test can compare the whole list and notice a repeated call. Events are sent synchronously,
 * so their effects can be checked on the next line. Tests work in world units through xyPixel,
 * which holds while the XY camera stays at the centre and scale the fixture starts with.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <functional>

#include "edit/Clip.h"
#include "tests/views/ViewHarness.h"
#include "tools/Region.h"
#include "views/ViewContextMenu.h"
#include "views/ViewCursors.h"

namespace {

constexpr int W = ViewHarness::kWidth;
constexpr int H = ViewHarness::kHeight;
using S = ToolState;

// The views of the harness, shown at the harness size, with a selection and the tools wired up.
class ViewInput : public ::testing::Test {
protected:
    ViewHarness h;
    // Declared after the harness because it is built on the harness's document.
    Selection selection{h.document};
    std::vector<std::string> messages, errors;
    std::vector<int> commands;

    void SetUp() override {
        // The views and the selection keep separate grid settings; both get 8, so the expected
        // values below are multiples of 8.
        h.options.smallgrid = selection.settings.gridSpacing = 8.0f;
        // With autoselect off a released drag stays a held region, which the tests then commit or
        // cancel themselves.
        h.options.autoselect = false;
        // Without this pointer ShowSelectionBounds would reset the region instead of showing the
        // bounds.
        h.shared.tools.selection = &selection;
        h.shared.showImportantMessage = [this](const std::string& text) { messages.push_back(text); };
        h.shared.reportError = [this](const char* text) { errors.emplace_back(text); };
        h.shared.runCommand = [this](int command) { commands.push_back(command); };
        h.xy->camera.centre = {0, 0, 2000};
        // The casts give the list one element type, since the views are of different classes.
        for (QWidget* v : {static_cast<QWidget*>(h.xy.get()), static_cast<QWidget*>(h.xz.get()),
                           static_cast<QWidget*>(h.yz.get()), static_cast<QWidget*>(h.pers.get())}) {
            v->setFixedSize(W, H);
            v->show();
        }
        // Lets the events caused by showing and resizing be handled before a test sends its own
        // input.
        QCoreApplication::processEvents();
    }

    ToolState& state() { return h.shared.tools.state; }
    // The XY view shows world (x, y) at pixel (W/2 + x, H/2 - y).
    static QPoint xyPixel(float x, float y) { return {W / 2 + static_cast<int>(x), H / 2 - static_cast<int>(y)}; }

    static void mouse(QWidget& view, QEvent::Type type, Qt::MouseButton button, QPoint at) {
        // Qt reports the buttons still down after the event, so a release leaves its button out.
        // Moves are sent with no button at all, even in the middle of a drag, so a view can know
        // of the drag only from the earlier press.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(at), QPointF(view.mapToGlobal(at)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &event);
    }
    static void move(QWidget& view, QPoint at) { mouse(view, QEvent::MouseMove, Qt::NoButton, at); }
    static void drag(QWidget& view, QPoint from, QPoint to) {
        // The hit test of some handles looks at the previous mouse position, so the pointer is
        // brought to the start before the press.
        move(view, from);
        mouse(view, QEvent::MouseButtonPress, Qt::LeftButton, from);
        // The halfway stop makes the drag arrive in two moves, so the region is updated more than
        // once before the release.
        move(view, (from + to) / 2);
        move(view, to);
        mouse(view, QEvent::MouseButtonRelease, Qt::LeftButton, to);
    }
    static void click(QWidget& view, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        move(view, at);
        mouse(view, QEvent::MouseButtonPress, button, at);
        mouse(view, QEvent::MouseButtonRelease, button, at);
    }
    static void key(QWidget& view, QEvent::Type type, int qtKey, bool autoRepeat = false) {
        QKeyEvent event(type, qtKey, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(&view, &event);
    }
    static void tap(QWidget& view, int qtKey) {
        key(view, QEvent::KeyPress, qtKey);
        key(view, QEvent::KeyRelease, qtKey);
    }
    int selectedBrushes() const {
        // Counts brushes of the first entity, the world, where the tests put their boxes.
        int n = 0;
        for (const Brush& b : h.document.entities[0].brushes) n += b.selected ? 1 : 0;
        return n;
    }
    // Selects the brush and shows its bounds as the region, as commands leave it.
    void selectWithBounds(Brush& brush) {
        // The flag is written directly, past the selection's own bookkeeping, so recount must run
        // before the bounds are asked for.
        brush.selected = 1;
        selection.recount();
        // Needs the modify mode: in another mode the region is reset and the assertion below
        // fails. That assertion leaves this helper only, not the calling test.
        ShowSelectionBounds(h.shared.tools, 'Z');
        ASSERT_EQ(state().regionState, S::kRegionSelectionBounds);
    }
};

TEST_F(ViewInput, DragInTheXYViewPlacesTheBrushOfTheDraggedBox) {
    state().workMode = kWorkPlaceBrush;
    h.yz->camera.centre.z = 16.0f;  // the XY view's clicks lie at the YZ view's height
    drag(*h.xy, xyPixel(0, 0), xyPixel(64, 32));
    EXPECT_EQ(state().regionState, S::kRegionHeld);
    EXPECT_TRUE(h.document.world().brushes.empty()) << "the place-brush mode waits for Enter";

    tap(*h.xy, Qt::Key_Return);
    ASSERT_EQ(h.document.world().brushes.size(), 1u);
    const Bounds& b = h.document.world().brushes[0].bounds;
    EXPECT_NEAR(b.min.x, 0, 1e-4);
    EXPECT_NEAR(b.min.y, 0, 1e-4);
    // The depth comes from the press alone: the anchor keeps the height 16, and the corner starts
    // two grid steps below, 16 - 2 * 8 = 0. The later moves change x and y only.
    EXPECT_NEAR(b.min.z, 0, 1e-4);
    EXPECT_NEAR(b.max.x, 64, 1e-4);
    EXPECT_NEAR(b.max.y, 32, 1e-4);
    EXPECT_NEAR(b.max.z, 16, 1e-4);
    EXPECT_EQ(state().regionState, S::kRegionNone);
}

TEST_F(ViewInput, PlainClickInTheModifyModeSelectsThroughTheDepthOfTheMap) {
    addBoxBrush(h.document.world(), {0, 0, -500}, {16, 16, -480});
    addBoxBrush(h.document.world(), {0, 0, 0}, {16, 16, 16});
    addBoxBrush(h.document.world(), {0, 0, 900}, {16, 16, 950});
    // Stands beside the click, at x 40 to 56, to show that depth is ignored but the position in
    // the view is not.
    addBoxBrush(h.document.world(), {40, 0, 0}, {56, 16, 16});
    click(*h.xy, xyPixel(8, 8));
    EXPECT_EQ(selectedBrushes(), 3);
    EXPECT_FALSE(h.document.world().brushes[3].selected);
    EXPECT_EQ(state().regionState, S::kRegionSelectionBounds);
    // The bounds run from the lowest brush to the highest: 950 - (-500) = 1450.
    EXPECT_NEAR(state().regionCorner.z - state().regionAnchor.z, 1450.0f, 1e-3);
}

TEST_F(ViewInput, EnterCommitsAndEscapeCancelsAHeldRegion) {
    addBoxBrush(h.document.world(), {0, 0, 0}, {16, 16, 16});
    drag(*h.xy, xyPixel(-8, -8), xyPixel(24, 24));
    ASSERT_EQ(state().regionState, S::kRegionHeld) << "autoselect is off";
    EXPECT_EQ(selectedBrushes(), 0);
    tap(*h.xy, Qt::Key_Escape);
    EXPECT_EQ(state().regionState, S::kRegionNone);
    EXPECT_EQ(selectedBrushes(), 0);

    drag(*h.xy, xyPixel(-8, -8), xyPixel(24, 24));
    // Qt::Key_Enter is the keypad's key; the main one, Qt::Key_Return, is used in the place-brush
    // test.
    tap(*h.xy, Qt::Key_Enter);
    EXPECT_EQ(selectedBrushes(), 1);
    EXPECT_EQ(state().regionState, S::kRegionSelectionBounds);

    // With autoselect on, the release commits at once.
    h.options.autoselect = true;
    // The box from x 32 to 64 misses the brush at 0 to 16, so the commit drops the earlier
    // selection, and with nothing left to bound the region ends too. The drag also starts clear of
    // the handles, which reach to about x 22.
    drag(*h.xy, xyPixel(32, -8), xyPixel(64, 24));
    EXPECT_EQ(selectedBrushes(), 0);
    EXPECT_EQ(state().regionState, S::kRegionNone);
}

TEST_F(ViewInput, BracketHalvesOnEveryRepeatInThePerspectiveViewAndOncePerPressElsewhere) {
    h.shared.handleKey = [this](int code) {
        // Halving the grid here makes the number of calls readable from the final size.
        if (code == 219) h.options.smallgrid *= 0.5f;
    };
    struct Case {
        QWidget* view;
        float wantGrid;
    };
    // One press and three repeats are four halvings where repeats pass, 64 / 16 = 4, and a single
    // one, 32, where they are held back.
    const Case cases[] = {{h.pers.get(), 64.0f / 16.0f}, {h.xy.get(), 32.0f}, {h.xz.get(), 32.0f}, {h.yz.get(), 32.0f}};
    for (const Case& c : cases) {
        h.options.smallgrid = 64.0f;
        key(*c.view, QEvent::KeyPress, Qt::Key_BracketLeft);
        for (int i = 0; i < 3; ++i) key(*c.view, QEvent::KeyPress, Qt::Key_BracketLeft, true);
        key(*c.view, QEvent::KeyRelease, Qt::Key_BracketLeft);
        EXPECT_EQ(h.options.smallgrid, c.wantGrid) << c.view->objectName().toStdString();
        // The release must clear the key's state, or the next press would look like a repeat.
        EXPECT_FALSE(h.shared.isKeyDown(219));
    }
}

TEST_F(ViewInput, CentreHandleMovesTheSelectionByWholeGridSteps) {
    Brush& brush = addBoxBrush(h.document.world(), {0, 0, 0}, {16, 16, 16});
    selectWithBounds(brush);
    const QPoint centre = xyPixel(8, 8);
    move(*h.xy, centre);
    mouse(*h.xy, QEvent::MouseButtonPress, Qt::LeftButton, centre);
    move(*h.xy, centre + QPoint(3, 0));
    // Three pixels are 3 units at this scale, which rounds to 0 steps of 8.
    EXPECT_NEAR(h.document.world().brushes[0].bounds.min.x, 0.0f, 1e-4) << "less than half a grid step";
    // Pixel y grows downwards, so -24 moves the brush up by 24 in world y.
    move(*h.xy, centre + QPoint(16, -24));
    mouse(*h.xy, QEvent::MouseButtonRelease, Qt::LeftButton, centre + QPoint(16, -24));
    const Bounds& b = h.document.world().brushes[0].bounds;
    EXPECT_NEAR(b.min.x, 16.0f, 1e-4);
    EXPECT_NEAR(b.min.y, 24.0f, 1e-4);
    EXPECT_NEAR(b.max.x - b.min.x, 16.0f, 1e-4) << "moved, not stretched";
    EXPECT_EQ(state().regionState, S::kRegionSelectionBounds);
    // The region follows the brush, so its handles can be grabbed again at the new place.
    EXPECT_NEAR(state().regionAnchor.x, 16.0f, 1e-4);
}

TEST_F(ViewInput, TopEdgeStretchesAndWithSkewOnShearsTheSelection) {
    Brush& brush = addBoxBrush(h.document.world(), {0, 0, 0}, {16, 16, 16});
    selectWithBounds(brush);
    // The top edge handle sits 6 pixels above the middle of the box's top side.
    const QPoint top = xyPixel(8, 16) - QPoint(0, kHandleOffset);
    move(*h.xy, top);
    mouse(*h.xy, QEvent::MouseButtonPress, Qt::LeftButton, top);
    move(*h.xy, top - QPoint(0, 16));
    mouse(*h.xy, QEvent::MouseButtonRelease, Qt::LeftButton, top - QPoint(0, 16));
    const Bounds& b = h.document.world().brushes[0].bounds;
    // The 16 pixels upwards go to the top side alone, 16 + 16 = 32, while the bottom and the width
    // keep their values.
    EXPECT_NEAR(b.max.y, 32.0f, 1e-4);
    EXPECT_NEAR(b.min.y, 0.0f, 1e-4);
    EXPECT_NEAR(b.max.x - b.min.x, 16.0f, 1e-4);

    // The same handle now shears instead of stretching. It is looked for above y 32, where the
    // first drag left the top side.
    h.options.handleskew = true;
    const QPoint top2 = xyPixel(8, 32) - QPoint(0, kHandleOffset);
    move(*h.xy, top2);
    mouse(*h.xy, QEvent::MouseButtonPress, Qt::LeftButton, top2);
    EXPECT_EQ(h.xy->cursorId(), kCursorSkew);
    move(*h.xy, top2 + QPoint(8, 0));
    mouse(*h.xy, QEvent::MouseButtonRelease, Qt::LeftButton, top2 + QPoint(8, 0));
    // The top side slid sideways against the bottom one.
    float topX = 1e9f, bottomX = 1e9f;
    // Finds the lowest x among the points on the top side, y 32, and among those on the bottom
    // side, y 0. The two were equal on the upright box, so a difference shows the shear; its exact
    // size is left open.
    for (const Face& f : h.document.world().brushes[0].faces)
        for (const Vector3& p : f.points) {
            if (std::fabs(p.y - 32.0f) < 0.01f) topX = std::min(topX, p.x);
            if (std::fabs(p.y) < 0.01f) bottomX = std::min(bottomX, p.x);
        }
    EXPECT_GT(topX, bottomX + 1.0f);
}

TEST_F(ViewInput, ClickingTheCutMidpointCyclesTheSide) {
    state().workMode = kWorkCut;
    drag(*h.xy, xyPixel(-32, 0), xyPixel(32, 0));
    ASSERT_EQ(state().regionState, S::kRegionHeld);
    // The side steps through 0, 1, 2 and starts at 0; the fourth click shows that it goes round
    // again.
    const int want[] = {1, 2, 0, 1};
    for (int side : want) {
        // The line runs from x -32 to 32, so its midpoint is at the origin, with both ends far
        // outside the reach of this click.
        click(*h.xy, xyPixel(0, 0));
        EXPECT_EQ(state().cutSide, side);
        EXPECT_EQ(state().regionState, S::kRegionHeld) << "the midpoint keeps the line";
    }
}

TEST_F(ViewInput, ContextMenuPlacesTheChosenClassAtTheClickedGridPoint) {
    ASSERT_TRUE(h.entDefs.load(DIVUDIRE_SOURCE_DIR "/data/divudire.otd"));
    // This height comes back as the z of the placed entity's origin.
    h.xz->camera.centre.z = 40.0f;
    int shown = 0;
    std::vector<std::string> offered;
    std::string choose = "isik_lamba";
    // Takes the place of the modal menu, which would otherwise wait for a user. It captures by
    // reference, so changing choose later changes the answer of the same hook. The returned number
    // is the data of the chosen action, or 0 when no label matches.
    h.shared.runContextMenu = [&](QMenu& menu, int, int) {
        ++shown;
        offered.clear();
        int chosen = 0;
        // A std::function rather than auto, because the lambda calls itself for submenus.
        std::function<void(QMenu&)> visit = [&](QMenu& m) {
            for (QAction* a : m.actions()) {
                if (a->menu()) visit(*a->menu());
                else if (!a->isSeparator()) offered.push_back(a->text().toStdString());
                if (a->text().toStdString() == choose) chosen = a->data().toInt();
            }
        };
        visit(menu);
        return chosen;
    };
    click(*h.xy, xyPixel(21, -13), Qt::RightButton);
    ASSERT_EQ(shown, 1);
    // The comparisons are case-sensitive: the menu's own "WorldSpawn" entry is wanted, while the
    // entity class "worldspawn" must not be offered.
    EXPECT_EQ(offered.front(), "WorldSpawn");
    EXPECT_NE(std::find(offered.begin(), offered.end(), "isik_spot"), offered.end());
    EXPECT_EQ(std::find(offered.begin(), offered.end(), "worldspawn"), offered.end()) << "only point-entity classes";
    ASSERT_EQ(h.document.entities.size(), 2u);
    EXPECT_EQ(h.document.entities[1].className(), "isik_lamba");
    // The click at 21, -13 goes to the nearest grid point: 21 / 8 = 2.6 gives 3 * 8 = 24, and -13
    // / 8 = -1.6 gives -2 * 8 = -16.
    EXPECT_EQ(*h.document.entities[1].findKey("origin"), "24.000000 -16.000000 40.000000");
    // A button still marked as down after the menu closes would make later moves count as part of
    // a drag.
    EXPECT_FALSE(h.shared.rightDown);

    choose = "Paste";
    click(*h.xy, xyPixel(0, 0), Qt::RightButton);
    // An entry that is not an entity class goes out as a command number through runCommand.
    EXPECT_EQ(commands, std::vector<int>{40038});

    // With Space held a right click navigates and opens nothing.
    key(*h.xy, QEvent::KeyPress, Qt::Key_Space);
    click(*h.xy, xyPixel(0, 0), Qt::RightButton);
    key(*h.xy, QEvent::KeyRelease, Qt::Key_Space);
    // Still the two menus from before Space was pressed.
    EXPECT_EQ(shown, 2);
}

TEST_F(ViewInput, KPlacesLooseVerticesOnlyInTheVerticesKind) {
    key(*h.xy, QEvent::KeyPress, Qt::Key_K);
    EXPECT_EQ(h.xy->cursorId(), kCursorVertex);
    click(*h.xy, xyPixel(8, 8));
    EXPECT_TRUE(h.document.looseVertices.vertices.empty());
    // The whole list is compared, so one click must give one message, not one for the press and
    // another for the release.
    EXPECT_EQ(messages, std::vector<std::string>{"Sadece Kose Edit modunda\r\nkose koyulabilir"});
    EXPECT_EQ(state().regionState, S::kRegionNone) << "no region starts while K is held";

    // K stays down from the first half, so the changed kind is the only difference.
    h.shared.selectionKind = kSelectVertices;
    click(*h.xy, xyPixel(8, 8));
    click(*h.xy, xyPixel(8, 8));
    ASSERT_EQ(h.document.looseVertices.vertices.size(), 1u) << "the same point is reused";
    EXPECT_FLOAT_EQ(h.document.looseVertices.vertices[0].position.x, 8.0f);
    key(*h.xy, QEvent::KeyRelease, Qt::Key_K);
    EXPECT_EQ(h.xy->cursorId(), kCursorArrow);
}

TEST_F(ViewInput, CursorsFollowTheModeTheKeysAndTheHandles) {
    // Indexed by the value of the work mode, so the order must follow those values.
    const int modeCursors[] = {kCursorArrow, kCursorPlaceEntity, kCursorPlaceBrush, kCursorTexture, kCursorCut};
    for (int mode = 0; mode < 5; ++mode) {
        state().workMode = mode;
        // The mode is a plain field write that tells the views nothing; a move makes them choose
        // the cursor again.
        move(*h.xy, xyPixel(-50, 50));
        move(*h.pers, QPoint(10, 10 + mode));
        EXPECT_EQ(h.xy->cursorId(), modeCursors[mode]);
        EXPECT_EQ(h.pers->cursorId(), modeCursors[mode]);
    }
    state().workMode = kWorkModify;
    Brush& brush = addBoxBrush(h.document.world(), {0, 0, 0}, {32, 32, 16});
    selectWithBounds(brush);
    struct Hover {
        QPoint at;
        int cursor;
    };
    const int o = kHandleOffset;
    // The offsets point away from the box 0 to 32. Pixel y grows downwards, so subtracting o lifts
    // a point above the top side.
    const Hover hovers[] = {
        {xyPixel(0, 32) - QPoint(o, o), kCursorSizeNWSE},  {xyPixel(32, 32) + QPoint(o, -o), kCursorSizeNESW},
        {xyPixel(16, 32) - QPoint(0, o), kCursorSizeNS},   {xyPixel(32, 16) + QPoint(o, 0), kCursorSizeWE},
        {xyPixel(16, 16), kCursorHandle},                  {xyPixel(-60, -60), kCursorArrow},
    };
    for (const Hover& hv : hovers) {
        move(*h.xy, hv.at);
        // The second move makes the previous position equal to the current one, which the centre
        // handle is tested against.
        move(*h.xy, hv.at);
        EXPECT_EQ(h.xy->cursorId(), hv.cursor) << hv.at.x() << ", " << hv.at.y();
    }
    key(*h.xy, QEvent::KeyPress, Qt::Key_Space);
    // Space takes precedence over the cursor of the mode or handle, and a button pressed with it
    // changes the cursor once more.
    EXPECT_EQ(h.xy->cursorId(), kCursorSpace);
    mouse(*h.xy, QEvent::MouseButtonPress, Qt::LeftButton, xyPixel(0, 0));
    EXPECT_EQ(h.xy->cursorId(), kCursorNavigate);
    mouse(*h.xy, QEvent::MouseButtonRelease, Qt::LeftButton, xyPixel(0, 0));
    key(*h.xy, QEvent::KeyRelease, Qt::Key_Space);
}

TEST_F(ViewInput, PerspectiveClickPicksThroughThePixelOfTheLastPaint) {
    addBoxBrush(h.document.world(), {-64, -64, -16}, {64, 64, 0});
    std::fill(std::begin(h.pers->modelview), std::end(h.pers->modelview), 0.0);  // a matrix without inverse
    click(*h.pers, QPoint(W / 2 + 10, H / 2 + 10));
    // The failed click reports once and leaves the selection as it was.
    EXPECT_EQ(errors, std::vector<std::string>{"Failed to unproject"});
    EXPECT_EQ(selectedBrushes(), 0);

    // Looks straight down from 256 above the floor, whose top is at z 0.
    h.pers->camera.position = {0, 0, 256};
    h.pers->camera.yaw = 0.0f;
    h.pers->camera.pitch = -PerspectiveCamera::kQuarterTurn;
    // Picking uses the matrices stored by the last paint, so the new camera counts only after this
    // frame, which also replaces the zeroed matrix.
    h.render(*h.pers);
    click(*h.pers, QPoint(W / 2 + 10, H / 2 + 10));
    EXPECT_EQ(selectedBrushes(), 1);
    EXPECT_EQ(state().regionState, S::kRegionSelectionBounds);
    click(*h.pers, QPoint(2, 2));  // past the floor's edge
    EXPECT_EQ(selectedBrushes(), 0);
}

TEST_F(ViewInput, MouseMovesWriteThePositionOfEachView) {
    std::string shown;
    h.shared.showPosition = [&](const std::string& text) { shown = text; };
    move(*h.xy, xyPixel(-19, 30));
    // Hovering shows the nearest grid point: -19 / 8 = -2.4 gives -16, and 30 / 8 = 3.75 gives 32.
    // The axis that the view looks along is shown as a dash.
    EXPECT_EQ(shown, "X: -16\tY: 32\tZ: -\t");
    move(*h.xz, QPoint(W / 2 + 8, H / 2));
    // Only the start is compared, because the rest depends on a camera centre that this fixture
    // does not set.
    EXPECT_EQ(shown.substr(0, 12), "X: 8\tY: -\tZ:");
    move(*h.yz, QPoint(W / 2, H / 2));
    EXPECT_EQ(shown.substr(0, 6), "X: -\tY");
}

}  // namespace

/*
 * Drives the texture tool page through its own widgets and checks both sides of each action: what
 * the widget then shows, and what reaches the shared tool state or the faces in the document. A
 * test first prepares the state and context, then calls open(), because the page takes its initial
 * texts, captions and enabled buttons from them while it is built. After that it triggers menu
 * items, types text, steps spin boxes, presses buttons or sends mouse events. The refreshed
 * counter tells an edit that was applied to the map from one that only changed a field.
 */
#include <QAction>
#include <QMenu>
#include <QSpinBox>
#include <QTreeWidget>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPixmap>

#include "PageFixture.h"
#include "app/toolpages/TexturePage.h"
#include "resources/ImageCache.h"
#include "resources/Options.h"
#include "resources/TexDir.h"

namespace {

// The page is built on demand and not with the fixture, so that a test can set the state, the
// shader directory or the image cache before the page reads them.
struct TexturePageTest : PageFixture {
    TexturePage& open() {
        // A further call replaces the page, which leaves references from an earlier call dangling.
        // The new page is complete before the assignment deletes the old one.
        page = std::make_unique<TexturePage>(context, nullptr);
        return *page;
    }
    // As a member of the derived fixture, the page is destroyed before the members of PageFixture,
    // among them the context it was built with.
    std::unique_ptr<TexturePage> page;
};

// A row's index is the number expected in textureOp, so the rows must stay in menu order.
TEST_F(TexturePageTest, EachOperationSetsTheStateAndCaptionAndOnlyOrientingEnablesTheOrientation) {
    const struct {
        const char* item;
        const char* caption;
    } operations[] = {
        {"Deseni Sec", "Desen Sec."},    {"Param. Sec", "Param Sec."},     {"Yuzu Sec", "Yuzu Sec."},
        {"Yonunu Ayarla", "Yon Uyg."},   {"Param. Uygula", "Param Uyg."},  {"Deseni Uygula", "Desen Uyg."},
    };
    TexturePage& p = open();
    const QList<QAction*> items = p.operationMenu()->actions();
    // This has to stop the test on failure, since the loop indexes the actions up to 5.
    ASSERT_EQ(items.size(), 6);
    // Backwards, so every choice changes the value.
    for (int op = 5; op >= 0; --op) {
        EXPECT_EQ(items[op]->text(), operations[op].item);
        items[op]->trigger();
        EXPECT_EQ(tools.state.textureOp, op);
        EXPECT_EQ(control<QPushButton>(p, kTexOperation)->text(), operations[op].caption);
        // Running down from 5, the loop sees the orientation button come on at 3 and go off again
        // at 2, so both directions of the switch are covered.
        EXPECT_EQ(control(p, kTexOrientation)->isEnabled(), op == 3) << operations[op].item;
    }
}

TEST_F(TexturePageTest, OrientationMenuSetsTheOrientationAndCaption) {
    // Set before open(), so the enabled button below can only come from building the page, not
    // from a menu choice.
    tools.state.textureOp = 3;
    TexturePage& p = open();
    EXPECT_TRUE(control(p, kTexOrientation)->isEnabled()) << "opened in the orienting operation";
    const char* names[] = {"Yuz", "Dunya", "Goruntu"};
    const QList<QAction*> items = p.orientationMenu()->actions();
    ASSERT_EQ(items.size(), 3);
    // The item's index is also the stored orientation: the third item, "Goruntu", must give 2.
    for (int orientation : {2, 1, 0}) {
        EXPECT_EQ(items[orientation]->text(), names[orientation]);
        items[orientation]->trigger();
        EXPECT_EQ(tools.state.textureOrientation, orientation);
        EXPECT_EQ(control<QPushButton>(p, kTexOrientation)->text(), names[orientation]);
    }
}

TEST_F(TexturePageTest, FieldsShowTheCurrentTextureTruncatedTowardZero) {
    TextureInfo& t = tools.state.currentTexture;
    t.textureName = "tex/wall";
    // Each value tells one conversion from another. Scales are rounded to two decimals, so -0.256
    // shows as -0.26. Offsets are cut towards zero: -7.9 gives -7 where rounding down would give
    // -8, and 12.99 gives 12 where rounding to the nearest would give 13. The rotation 1e20 does
    // not fit an int and has to be limited rather than cast.
    t.uScale = 1.5f, t.vScale = -0.256f, t.uOffset = -7.9f, t.vOffset = 12.99f, t.rotation = 1e20f;
    TexturePage& p = open();
    EXPECT_EQ(control<QLineEdit>(p, kTexUScale)->text(), "1.50");
    EXPECT_EQ(control<QLineEdit>(p, kTexVScale)->text(), "-0.26");
    EXPECT_EQ(control<QLineEdit>(p, kTexUOffset)->text(), "-7");
    EXPECT_EQ(control<QLineEdit>(p, kTexVOffset)->text(), "12");
    EXPECT_EQ(control<QLineEdit>(p, kTexRotation)->text(), "2147483647") << "a huge angle shows the int limit";
    EXPECT_EQ(control<QLineEdit>(p, kTexName)->text(), "tex/wall");
    EXPECT_EQ(control<QSpinBox>(p, kTexUScaleSpin)->value(), 150);
    // -0.256 x 100 + 0.5 is -25.1, which truncates to -25, so for this negative value the spin
    // differs from the -0.26 in the text field.
    EXPECT_EQ(control<QSpinBox>(p, kTexVScaleSpin)->value(), -25) << "x 100 + 0.5, truncated";
}

TEST_F(TexturePageTest, FieldsThatDoNotReadKeepTheirValue) {
    // An expected 3 means that the field was left alone. "inf" and "nan" are valid input for
    // strtof and its relatives, so a reader built on them must also reject values that are not
    // finite.
    const struct {
        const char* text;
        float expected;  // starting from 3
    } cases[] = {
        {"2.5", 2.5f}, {"  -4", -4.0f}, {"+6", 6.0f}, {"7.25cm", 7.25f},  // the leading number counts
        {"abc", 3.0f}, {"", 3.0f},      {"-", 3.0f},  {"inf", 3.0f},   {"nan", 3.0f},
    };
    const int controls[] = {kTexUScale, kTexVScale, kTexUOffset, kTexVOffset, kTexRotation};
    // Runs parallel to controls: index i must name the same field in both lists, because the check
    // below pairs them by position.
    float TextureInfo::*members[] = {&TextureInfo::uScale, &TextureInfo::vScale, &TextureInfo::uOffset,
                                     &TextureInfo::vOffset, &TextureInfo::rotation};
    TexturePage& p = open();
    for (const auto& c : cases) {
        TextureInfo texture;
        for (auto member : members) texture.*member = 3.0f;
        for (int control : controls) type(p, control, c.text);
        // The target is a local texture that starts at 3 in all five members, so what one case
        // reads cannot leak into the next.
        p.readFields(texture);
        for (int i = 0; i < 5; ++i)
            EXPECT_FLOAT_EQ(texture.*members[i], c.expected) << "control " << controls[i] << " '" << c.text << "'";
    }
}

TEST_F(TexturePageTest, TypedScaleMovesTheSpinAndAStepWritesAndApplies) {
    TexturePage& p = open();
    type(p, kTexUScale, "1.5");
    auto* spin = control<QSpinBox>(p, kTexUScaleSpin);
    EXPECT_EQ(spin->value(), 150);
    EXPECT_EQ(refreshed, 0) << "typing applies nothing";
    // 250 x 100 would be 25000, beyond the spin's upper limit of 9999.
    type(p, kTexUScale, "250");
    EXPECT_EQ(spin->value(), 9999) << "limited";
    // Brings the spin back from its limit to 150, so that one step up gives 151 and the text 1.51.
    type(p, kTexUScale, "1.5");
    spin->stepUp();
    EXPECT_EQ(control<QLineEdit>(p, kTexUScale)->text(), "1.51");
    EXPECT_FLOAT_EQ(tools.state.currentTexture.uScale, 1.51f);
    // The step writes to the faces of the selected brush, while the other brush keeps its scale of
    // 1.
    for (const Face& face : chosen().faces) EXPECT_FLOAT_EQ(face.texture.uScale, 1.51f);
    for (const Face& face : other().faces) EXPECT_FLOAT_EQ(face.texture.uScale, 1.0f);
    // Text field, state and faces all change in one step, yet the views are refreshed once.
    EXPECT_EQ(refreshed, 1);

    auto* rotation = control<QSpinBox>(p, kTexRotationSpin);
    // Stepping down from the starting angle lands on 360, and that value is applied to the face as
    // well.
    rotation->stepDown();
    EXPECT_EQ(control<QLineEdit>(p, kTexRotation)->text(), "360") << "the angle spin wraps";
    EXPECT_FLOAT_EQ(chosen().faces[0].texture.rotation, 360.0f);
}

TEST_F(TexturePageTest, ButtonsEditTheSelectedBrushesOrInTheTextureModeTheSelectedFaces) {
    const struct {
        int control;
        const char* what;
        // Checked on each face of both brushes, so it must be false for an untouched face. With a
        // scale of 1 a flip gives -1 and counts as changed; a scale of 0 would equal its own
        // negative and count as changed without any edit.
        std::function<bool(const Face& before, const Face& after)> changed;
    } buttons[] = {
        {kTexFlipU, "flip u", [](const Face& b, const Face& a) { return a.texture.uScale == -b.texture.uScale; }},
        {kTexFlipV, "flip v", [](const Face& b, const Face& a) { return a.texture.vScale == -b.texture.vScale; }},
        {kTexFit, "fit",
         [](const Face& b, const Face& a) { return a.texture.uScale != b.texture.uScale || a.texture.vScale != b.texture.vScale; }},
        {kTexApply, "apply", [](const Face&, const Face& a) { return a.texture.textureName == "tex/floor"; }},
    };
    tools.state.currentTexture.textureName = tools.state.currentTexture.texturePath = "tex/floor";
    for (bool textureMode : {false, true}) {
        for (const auto& button : buttons) {
            // A copy of the whole map, put back at the end of the round, so that each button
            // starts from unedited faces.
            MapDocument start = document;
            tools.state.workMode = textureMode ? kWorkApplyTexture : kWorkModify;
            // In the texture mode only face 2 of the other, unselected brush counts.
            chosen().selected = textureMode ? 0 : 1;
            other().faces[2].selected = textureMode ? 1 : 0;
            const Brush before[2] = {chosen(), other()};
            TexturePage& p = open();
            // Read after the page is opened, so that the comparison counts the button press alone.
            const int refreshes = refreshed;
            press(p, button.control);
            EXPECT_EQ(refreshed, refreshes + 1);
            for (int b = 0; b < 2; ++b) {
                const Brush& after = document.world().brushes[b];
                for (size_t f = 0; f < after.faces.size(); ++f) {
                    // In the modify mode all faces of brush 0 are targets; in the texture mode
                    // only face 2 of brush 1 is, and brush 0 must stay as it was.
                    const bool target = textureMode ? (b == 1 && f == 2) : b == 0;
                    EXPECT_EQ(button.changed(before[b].faces[f], after.faces[f]), target)
                        << button.what << (textureMode ? " in the texture mode" : "") << ", brush " << b << " face " << f;
                }
            }
            document = start;
        }
    }
}

TEST_F(TexturePageTest, ChosenShaderTakesTheImageOfTheFirstPackWithItsName) {
    TexDir shaders;
    const auto shader = [](const std::string& name, const std::string& image) {
        // Builds a shader definition: the name, then a block with one inner block whose map line
        // gives the image.
        return name + "\n{\n{\nmap " + image + "\n}\n}\n";
    };
    // Both packs define textures/wall with different images, and "base" is added first, so its
    // image has to win.
    shaders.addPack("base", shader("textures/wall", "textures/base/wall.jpg"));
    shaders.addPack("extra", shader("textures/floor", "textures/extra/floor.tga") +
                                 shader("textures/wall", "textures/extra/wall.jpg") +
                                 shader(std::string(80, 'q'), "textures/extra/long.jpg"));
    // Set before open(), which fills the tree from this directory.
    context.texDir = &shaders;
    int reloads = 0;
    context.reloadShaders = [&] {
        ++reloads;
        // Adds a pack during the reload, so the new third branch shows that the page fills its
        // tree again after the callback.
        shaders.addPack("late", shader("textures/sky", "textures/late/sky.jpg"));
    };
    TexturePage& p = open();
    auto* tree = control<QTreeWidget>(p, kTexShaderTree);
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* extra = tree->topLevelItem(1);
    EXPECT_EQ(extra->text(0), "extra");
    ASSERT_EQ(extra->childCount(), 3);
    // A reference to the live state, so each check below sees the latest choice without fetching
    // it again.
    const TextureInfo& current = tools.state.currentTexture;

    tree->setCurrentItem(extra);
    EXPECT_EQ(current.textureName, "") << "a pack is no texture";
    const struct {
        int child;
        std::string name, path;
    } choices[] = {
        {0, "textures/floor", "textures/extra/floor.tga"},
        {1, "textures/wall", "textures/base/wall.jpg"},  // chosen under the second pack
        {2, std::string(80, 'q'), "textures/extra/long.jpg"},  // long names are kept whole
    };
    for (const auto& c : choices) {
        // Changing the current item is enough to choose the texture; no click is sent.
        tree->setCurrentItem(extra->child(c.child));
        EXPECT_EQ(current.textureName, c.name);
        EXPECT_EQ(current.texturePath, c.path);
        EXPECT_EQ(control<QLineEdit>(p, kTexName)->text().toStdString(), c.name);
    }

    press(p, kTexReloadShaders);
    EXPECT_EQ(reloads, 1);
    // Must stop the test on failure, because the next line follows pointers from the third branch.
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(2)->child(0)->text(0), "textures/sky");
}

TEST_F(TexturePageTest, PreviewClickBrowsesAndShowsTheChosenTexture) {
    int browsed = 0;
    context.browseTextures = [&] {
        ++browsed;
        tools.state.currentTexture.textureName = "tex/chosen";
    };
    TexturePage& p = open();
    QWidget* preview = control(p, 1049);
    ASSERT_NE(preview, nullptr);
    const QPointF inside(4, 4);
    // The press and the release together have to count as one click, so the browser opens once and
    // not twice.
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, inside, preview->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(preview, &event);
    }
    EXPECT_EQ(browsed, 1);
    // The callback changed only the state, so the page must read the name again after it returns.
    EXPECT_EQ(control<QLineEdit>(p, kTexName)->text(), "tex/chosen");
}

TEST_F(TexturePageTest, PreviewDrawsTheCurrentImageAtEveryPaintAndBlackWithoutOne) {
    Options options;
    options.basepath = DIVUDIRE_SOURCE_DIR "/data";
    ImageCache cache(options);
    // Options and cache go into the context before the page is built.
    context.options = &options;
    context.imageCache = &cache;
    TexturePage& p = open();
    QWidget* preview = control(p, 1049);
    ASSERT_NE(preview, nullptr);
    const auto centre = [&] {
        // grab() renders the widget into a pixmap even when it is not on screen, so each call
        // makes the preview paint afresh.
        const QImage shot = preview->grab().toImage();
        return shot.pixelColor(shot.width() / 2, shot.height() / 2);
    };
    const struct {
        const char* path;
        bool drawn;
    } cases[] = {{"textures/metal/levha.jpg", true}, {"textures/metal/missing.jpg", false}, {"", false}};
    for (const auto& c : cases) {
        tools.state.currentTexture.texturePath = c.path;  // no refresh: the paint asks for the path
        // Only the centre pixel is compared: an image has to make it something other than black,
        // while a missing file or an empty path leaves it black.
        EXPECT_EQ(centre() != QColor(Qt::black), c.drawn) << c.path;
    }
}

}  // namespace

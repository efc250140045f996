/*
 * Tests the dialog that replaces one texture name by another throughout a map document. Documents
 * are built from brushes that carry only texture names, and the sample scripts supply the shaders.
 * Tests that look at lists, the tree or pictures call open() and inspect a hidden dialog; tests of
 * the outcome call run(), which drives the modal dialog and returns its result. Changes are then
 * read from the document, the messages collected by the platform object and the refresh counter.
 */
#include <string>
#include <vector>

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "app/HeadlessPlatform.h"
#include "app/dialogs/TextureReplaceDialog.h"
#include "core/MapDocument.h"
#include "resources/DocumentTextures.h"
#include "resources/ImageCache.h"
#include "resources/Options.h"
#include "resources/TexDir.h"
#include "resources/TexMgr.h"

namespace {

std::string dataDir() { return std::string(DIVUDIRE_SOURCE_DIR) + "/data"; }

// Makes one face per name, in the given order, and sets nothing but the name. Such a brush has no
// usable geometry, which is enough for tests that only look at names.
Brush brushOf(std::initializer_list<const char*> names) {
    Brush brush;
    for (const char* name : names) {
        Face face;
        face.texture.textureName = name;
        brush.faces.push_back(face);
    }
    return brush;
}

// Collects the names of brush faces in document order, with duplicates. Patches are not visited,
// so a test has to check their names separately.
std::vector<std::string> faceNames(const MapDocument& document) {
    std::vector<std::string> names;
    document.forEachFaceTexture([&](const std::string& name) { names.push_back(name); });
    return names;
}

QStringList entries(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i) out << combo->itemText(i);
    return out;
}

// The members are declared in the order they depend on each other: the cache needs options, the
// texture manager needs both, and the resolver needs the packs and the manager. Reordering them
// would build one from a member that does not exist yet.
class TextureReplaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        options.basepath = dataDir();
        dir.build(dataDir() + "/scripts/");
        setTextureResolver(&resolver);
    }
    // The resolver is registered globally by pointer, so it must be withdrawn before the fixture
    // and the resolver inside it are destroyed.
    void TearDown() override { setTextureResolver(nullptr); }

    void addBrushes(std::initializer_list<Brush> brushes) {
        // An entity is added only when there is none, so repeated calls extend the same first
        // entity, where the tests look for their brushes.
        if (document.entities.empty()) document.entities.emplace_back();
        for (const Brush& b : brushes) document.entities.front().brushes.push_back(b);
    }
    std::unique_ptr<TextureReplaceDialog> open() {
        return std::make_unique<TextureReplaceDialog>(document, dir, cache, options, platform, [this] { ++refreshes; });
    }
    int run(const std::function<void(QDialog&)>& drive) {
        // Stays -1 if the modal call never returns a result; replacing gives 1 and leaving gives
        // 0.
        int result = -1;
        driveModal(drive, [&] {
            result = RunTextureReplaceDialog(nullptr, document, dir, cache, options, platform, [this] { ++refreshes; });
        });
        return result;
    }

    Options options;
    TexDir dir;
    ImageCache cache{options};
    TexMgr textures{options, cache};
    DocumentTextures resolver{dir, textures};
    MapDocument document;
    HeadlessPlatform platform;
    int refreshes = 0;
};

// Names that differ only in case count as one, and the first spelling met is listed. Sorting
// ignores case too: "a" comes before "Duvar/tas", while a plain byte comparison would put the
// capital D first.
TEST_F(TextureReplaceTest, ListsEachUsedNameOnceInOrder) {
    const struct {
        std::vector<std::vector<const char*>> brushes;
        QStringList listed;
    } cases[] = {
        {{{"wall", "wall2"}}, {"wall", "wall2"}},
        {{{"wall2"}, {"wall"}}, {"wall", "wall2"}},
        {{{"Wall", "wall", "WALL"}}, {"Wall"}},
        {{{"zemin/karo", "Duvar/tas"}, {"duvar/TAS", "a"}}, {"a", "Duvar/tas", "zemin/karo"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        document = MapDocument();
        document.entities.emplace_back();
        for (const auto& names : c.brushes) {
            Brush b;
            // brushOf() takes an initializer list, which cannot be made from a vector at run time,
            // so the faces are built one at a time and copied over.
            for (const char* n : names) b.faces.push_back(brushOf({n}).faces[0]);
            document.entities.front().brushes.push_back(b);
        }
        auto dialog = open();
        EXPECT_EQ(entries(dialog->usedNames()), c.listed);
        EXPECT_EQ(dialog->usedNames()->currentIndex(), c.listed.isEmpty() ? -1 : 0);
    }
}

// Matching ignores case, so "DUVAR/TAS" is replaced as well: two faces in the first brush and one
// in the second make three.
TEST_F(TextureReplaceTest, ReplacesEveryBrushFaceAndReportsTheCount) {
    addBrushes({brushOf({"duvar/tas", "zemin/karo", "DUVAR/TAS"}), brushOf({"duvar/tas"})});
    // A patch with the same name shows that only brush faces are replaced and counted.
    Patch patch;
    patch.textureName = "duvar/tas";
    document.entities.front().patches.push_back(patch);
    const int result = run([](QDialog& d) {
        auto* used = control<QComboBox>(&d, kReplaceUsed);
        used->setCurrentIndex(used->findText("duvar/tas"));
        control<QLineEdit>(&d, kReplaceNewName)->setText("zemin/tahta");
        control<QPushButton>(&d, kControlOk)->click();
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(faceNames(document), (std::vector<std::string>{"zemin/tahta", "zemin/karo", "zemin/tahta", "zemin/tahta"}));
    const Face& changed = document.entities.front().brushes[0].faces[0];
    // The changed face also gets the image path of its new shader and a valid texture slot, not
    // just the new name.
    EXPECT_EQ(changed.texture.texturePath, "textures/zemin/tahta.jpg");
    EXPECT_GE(changed.textureSlot, 0);
    EXPECT_EQ(document.entities.front().patches[0].textureName, "duvar/tas");
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "3 desen degistirildi");
    EXPECT_EQ(platform.messages[0].caption, "");
    EXPECT_EQ(refreshes, 1);
}

// With nothing to replace, the dialog still closes with 1 and reports a count of zero; this is not
// treated as an error.
TEST_F(TextureReplaceTest, AnEmptyDocumentReportsZero) {
    const int result = run([](QDialog& d) {
        control<QLineEdit>(&d, kReplaceNewName)->setText("duvar/tas");
        control<QPushButton>(&d, kControlOk)->click();
    });
    EXPECT_EQ(result, 1);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "0 desen degistirildi");
}

// An empty name, or one with a space or tab, cannot be written as a single word in a map. The
// dialog warns, stays open and leaves the document as it was.
TEST_F(TextureReplaceTest, ANameThatCannotStandInAMapIsRefused) {
    const char* badNames[] = {"", "iki kelime", "sekme\tli"};
    for (const char* bad : badNames) {
        document = MapDocument();
        addBrushes({brushOf({"duvar/tas"})});
        platform.messages.clear();
        bool stayedOpen = false;
        const int result = run([&](QDialog& d) {
            control<QLineEdit>(&d, kReplaceNewName)->setText(QString::fromLatin1(bad));
            control<QPushButton>(&d, kControlOk)->click();
            // click() returns after the button's handler has run, so a dialog that had accepted
            // the name would already be hidden here.
            stayedOpen = d.isVisible();
        });
        SCOPED_TRACE(bad);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(faceNames(document), std::vector<std::string>{"duvar/tas"});
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].icon, MessageIcon::Warning);
    }
}

// The new name is valid, so it is the cancel button alone that prevents the change, the message
// and the refresh.
TEST_F(TextureReplaceTest, LeavingChangesNothing) {
    addBrushes({brushOf({"duvar/tas"})});
    const int result = run([](QDialog& d) {
        control<QLineEdit>(&d, kReplaceNewName)->setText("zemin/cim");
        control<QPushButton>(&d, kControlCancel)->click();
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(faceNames(document), std::vector<std::string>{"duvar/tas"});
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(refreshes, 0);
}

TEST_F(TextureReplaceTest, TheTreeOffersEveryShaderAndFillsTheNewName) {
    auto dialog = open();
    QTreeWidget* tree = dialog->shaders();
    ASSERT_EQ(tree->topLevelItemCount(), static_cast<int>(dir.packCount()));
    for (size_t p = 0; p < dir.packCount(); ++p) {
        QTreeWidgetItem* root = tree->topLevelItem(int(p));
        EXPECT_EQ(root->text(0).toStdString(), dir.pack(p).name);
        ASSERT_EQ(root->childCount(), static_cast<int>(dir.pack(p).entries.size()));
        for (int c = 0; c < root->childCount(); ++c)
            EXPECT_EQ(root->child(c)->text(0).toStdString(), dir.pack(p).entries[size_t(c)].name);
    }
    // Choosing a pack heading must not overwrite a typed name; only choosing a shader below it
    // does.
    dialog->newName()->setText("yazilan");
    tree->setCurrentItem(tree->topLevelItem(0));
    EXPECT_EQ(dialog->newName()->text(), "yazilan");
    // The name the document finds the chosen shader by, whether or not it carries its pack.
    QTreeWidgetItem* shader = tree->topLevelItem(0)->child(1);
    tree->setCurrentItem(shader);
    EXPECT_EQ(dialog->newName()->text(), shader->text(0));
    std::string path;
    // The name placed in the field must be one that the pack list can resolve without being told
    // the pack.
    EXPECT_TRUE(dir.find(std::nullopt, fromQt(shader->text(0)), path));
}

// The name used in the document belongs to no known shader, so its picture has to be black at each
// sampled point.
TEST_F(TextureReplaceTest, PicturesShowTheNamedImagesOrStayBlack) {
    addBrushes({brushOf({"bilinmeyen"})});
    auto dialog = open();
    dialog->newName()->setText("duvar/tugla");
    auto* used = control<QWidget>(dialog.get(), kReplaceUsedPicture);
    auto* chosen = control<QWidget>(dialog.get(), kReplaceNewPicture);
    const QImage unknown = used->grab().toImage();
    for (QPoint p : {QPoint(5, 5), QPoint(60, 60), QPoint(120, 120)}) EXPECT_EQ(QColor(unknown.pixel(p)), QColor(Qt::black));
    const QImage brick = chosen->grab().toImage();
    std::optional<ImageCache::View> image = cache.get(dataDir() + "/textures/duvar/tugla.jpg");
    ASSERT_TRUE(image);
    // Cached rows run from the bottom up with blue first, so row 20 from the top of the 64-pixel
    // image is row 63 - 20 = 43 in memory.
    const uint8_t* px = image->pixels + (static_cast<size_t>(63 - 20) * 64 + 30) * 3;
    EXPECT_EQ(QColor(brick.pixel(30, 20)), QColor(px[2], px[1], px[0]));
    EXPECT_EQ(QColor(brick.pixel(100, 100)), QColor(Qt::black));  // a 64-pixel image is not enlarged
    // A name that is itself an image path is shown too.
    dialog->newName()->setText("textures/zemin/karo.bmp");
    // The picture is grabbed again because the earlier image was taken before the name changed.
    EXPECT_NE(QColor(chosen->grab().toImage().pixel(10, 10)), QColor(Qt::black));
    if (const char* folder = std::getenv("DIVUDIRE_SHOTS")) {
        dialog->shaders()->expandAll();
        dialog->show();
        QApplication::processEvents();
        dialog->grab().save(QString("%1/texture_replace.png").arg(folder));
    }
}

}  // namespace

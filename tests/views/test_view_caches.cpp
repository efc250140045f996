// The views keep the document's geometry between paints. Whatever an edit changes, the next paint
// must show it: every step below goes through the editor as the shell's commands and drags do,
// and after each one every view's picture from its cache is compared with the plain drawing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "edit/Editor.h"
#include "edit/Selection.h"
#include "edit/Transforms.h"
#include "patch/PatchPrimitives.h"
#include "tests/views/ViewHarness.h"
#include "views/ViewShared.h"

namespace {

const char* const kTextures[] = {"textures/duvar/tas.tga", "textures/duvar/tugla.jpg", "textures/zemin/tahta.jpg",
                                 "textures/zemin/karo.bmp"};

class ViewCaches : public ::testing::Test {
protected:
    ViewHarness h;
    Selection selection{h.document};
    Editor editor{h.document, selection};

    void SetUp() override {
        h.options.basepath = DIVUDIRE_SOURCE_DIR "/data";
        h.options.smallgrid = 8.0f;
        h.shared.tools.selection = &selection;
        h.shared.tools.editor = &editor;
        h.render(*h.pers);  // the texture manager needs the perspective context
        // A row of boxes, some touching, some apart, some overlapping, textures mixed.
        Entity& world = h.document.entities[0];
        for (int i = 0; i < 12; ++i) {
            const float x = static_cast<float>(i * 40 - 200) + (i % 3 == 1 ? 8.0f : 0.0f);
            const float top = static_cast<float>(24 + (i % 4) * 16);
            Brush& b = addBoxBrush(world, {x, -40, 0}, {x + 40, 40, top}, kTextures[i % std::size(kTextures)]);
            b.colour = {0.3f, 0.5f + 0.04f * static_cast<float>(i), 0.9f};
            for (Face& f : b.faces) f.textureSlot = slot(f.texture.textureName);
        }
        world.addPatch(buildPatchPrimitive(PatchPrimitive::Cylinder, {-120, 60, 0}, {-40, 140, 64}));
        h.document.retessellatePatches(h.options.patchtess_n, h.options.patchtess_m);
        world.brushes[2].selected = world.brushes[3].selected = 1;
        selection.recount();
        h.document.touch();
        h.xy->camera.scale = h.xz->camera.scale = h.yz->camera.scale = 3.0f;
        h.pers->camera.position = {-40, -260, 120};
        h.pers->camera.yaw = 1.5707963f;
        h.pers->camera.pitch = -0.35f;
    }

    int slot(const std::string& name) { return h.textures.load(name); }

    // Every view, the perspective one in its flat and textured styles, cached against plain.
    void expectCachesShowTheDocument(const std::string& step) {
        struct Shot {
            QWidget* view;
            int mode;
            const char* name;
        };
        const Shot shots[] = {{h.xy.get(), kPerspectiveTextured, "xy"},
                              {h.xz.get(), kPerspectiveTextured, "xz"},
                              {h.yz.get(), kPerspectiveTextured, "yz"},
                              {h.pers.get(), kPerspectiveFlat, "flat"},
                              {h.pers.get(), kPerspectiveTextured, "textured"}};
        for (const Shot& shot : shots) {
            h.shared.perspectiveMode = shot.mode;
            h.shared.referenceDrawing = true;
            const QImage plain = h.render(*shot.view);
            h.shared.referenceDrawing = false;
            // The orthographic views record their lines on the second paint after a change.
            for (const char* paint : {"first", "second"}) {
                const QImage cached = h.render(*shot.view);
                EXPECT_TRUE(plain == cached) << step << " in " << shot.name << ", " << paint << " paint";
                if (!(plain == cached)) {
                    ViewHarness::keep(plain, step + "-" + shot.name + "-plain");
                    ViewHarness::keep(cached, step + "-" + shot.name + "-" + paint);
                }
            }
        }
    }

    // Paints every view from its cache, so that the next step starts from caches built before it.
    void paintAll() {
        for (int mode : {kPerspectiveFlat, kPerspectiveTextured}) {
            h.shared.perspectiveMode = mode;
            h.render(*h.pers);
        }
        for (QWidget* v : {static_cast<QWidget*>(h.xy.get()), static_cast<QWidget*>(h.xz.get()),
                           static_cast<QWidget*>(h.yz.get())})
            h.render(*v);
    }

    Brush& brush(size_t i) { return h.document.entities[0].brushes[i]; }
};

TEST_F(ViewCaches, EveryEditShowsInTheNextPaint) {
    struct Step {
        const char* name;
        std::function<void()> edit;
    };
    const Step steps[] = {
        {"move", [&] { editor.transaction("Tasima", [&] { moveSelection(selection, {24, 8, 0}); }); }},
        {"drag-first-move",
         [&] {
             editor.beginDrag("Tasima");
             editor.dragTo([&] { moveSelection(selection, {16, 0, 0}); });
         }},
        {"drag-next-move", [&] { editor.dragTo([&] { moveSelection(selection, {32, -16, 8}); }); }},
        {"drag-release", [&] { editor.endDrag(); }},
        {"undo", [&] { editor.undo(); }},
        {"redo", [&] { editor.redo(); }},
        {"select-other",
         [&] {
             editor.transaction("Secim", [&] {
                 selection.clearAll();
                 brush(7).selected = 1;
                 selection.recount();
             });
         }},
        {"retexture",
         [&] {
             const int karo = slot(kTextures[3]);
             editor.transaction("Doku", [&] {
                 for (Face& f : brush(7).faces) {
                     f.texture.textureName = kTextures[3];
                     f.textureSlot = karo;
                 }
             });
         }},
        {"patch-density",  // as the patch page does it: the meshes change, the revision does not
         [&] {
             h.options.patchtess_n = h.options.patchtess_m = 2;
             h.document.retessellatePatches(2, 2);
         }},
        {"vertices-kind", [&] { h.shared.tools.setSelectionKind(kSelectVertices); }},
        {"objects-kind", [&] { h.shared.tools.setSelectionKind(kSelectObjects); }},
        {"add-brush",
         [&] {
             editor.transaction("Firca", [&] {
                 Brush& b = addBoxBrush(h.document.entities[0], {-40, 60, 0}, {40, 100, 48}, kTextures[1]);
                 for (Face& f : b.faces) f.textureSlot = slot(kTextures[1]);
             });
         }},
        {"face-without-coordinates",
         [&] {
             Brush& b = brush(5);
             editor.transaction("Doku", [&] { b.faces[1].texCoords.clear(); }, Editor::Reach::Selection, {&b});
         }},
        {"delete", [&] { editor.transaction("Silme", [&] { selection.deleteSelected(); }); }},
        {"cancelled-drag",
         [&] {
             editor.transaction("Secim", [&] {
                 brush(0).selected = 1;
                 selection.recount();
             });
             editor.beginDrag("Tasima");
             editor.dragTo([&] { moveSelection(selection, {0, 48, 0}); });
             paintAll();
             editor.cancelDrag();
         }},
    };
    paintAll();
    expectCachesShowTheDocument("start");
    for (const Step& step : steps) {
        paintAll();
        step.edit();
        expectCachesShowTheDocument(step.name);
    }
}

TEST_F(ViewCaches, CameraMovesReuseTheCaches) {
    h.shared.perspectiveMode = kPerspectiveTextured;
    h.render(*h.pers);
    h.render(*h.xy);
    h.render(*h.xy);
    const uint64_t recorded = h.xy->documentRecordings(), built = h.pers->brushCacheBuilds();
    h.xy->camera.centre.x += 96.0f;
    h.xy->camera.centre.y -= 40.0f;
    h.xy->camera.scale = 1.5f;
    h.pers->camera.position.x += 30.0f;
    h.pers->camera.yaw += 0.3f;
    const QImage xy = h.render(*h.xy), pers = h.render(*h.pers);
    EXPECT_EQ(h.xy->documentRecordings(), recorded);
    EXPECT_EQ(h.pers->brushCacheBuilds(), built);
    EXPECT_GT(recorded, 0u);
    h.shared.referenceDrawing = true;
    EXPECT_TRUE(h.render(*h.xy) == xy);
    EXPECT_TRUE(h.render(*h.pers) == pers);
}

// Recording on every move of a drag would cost more than drawing it: a paint after a change draws
// plainly and the next unchanged one records, once.
TEST_F(ViewCaches, TheLinesAreRecordedOnceTheDocumentStaysTheSame) {
    paintAll();
    const uint64_t before = h.xy->documentRecordings();
    editor.beginDrag("Tasima");
    for (float x : {8.0f, 16.0f, 24.0f}) {
        editor.dragTo([&] { moveSelection(selection, {x, 0, 0}); });
        h.render(*h.xy);
    }
    editor.endDrag();
    EXPECT_EQ(h.xy->documentRecordings(), before);
    h.render(*h.xy);
    h.render(*h.xy);
    h.render(*h.xy);
    EXPECT_EQ(h.xy->documentRecordings(), before + 1);
}

}  // namespace

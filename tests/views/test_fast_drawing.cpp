// The shortcuts that keep painting fast (batched and depth-ordered lines, shared edges drawn once,
// objects outside the view left out, repeated state changes skipped, the views' caches of the
// document with flat faces as arrays and textured brushes grouped by texture) must not change a
// single pixel: every view in every drawing mode is painted both ways and the pictures compared.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <QCoreApplication>
#include <string>
#include <vector>

#include "core/Entity.h"
#include "tests/views/ViewHarness.h"
#include "views/ViewShared.h"

namespace {

const char* const kTextures[] = {"duvar/tas", "duvar/tugla", "metal/levha", "zemin/tahta", "zemin/karo", "yok/hic"};

struct Camera {
    const char* name;
    Vector3 centre;  // orthographic views: the centre (the depth component is kept)
    float scale;
    PerspectiveCamera eye;  // the perspective view
};

PerspectiveCamera eyeAt(const Vector3& position, float yaw, float pitch) {
    PerspectiveCamera c;
    c.position = position;
    c.yaw = yaw;
    c.pitch = pitch;
    return c;
}

const Camera kCameras[] = {
    {"whole", {600, 600, 0}, 6.0f, eyeAt({-200, -200, 300}, 0.7853982f, -0.4f)},
    {"close", {260, 180, 0}, 0.7f, eyeAt({300, 250, 40}, 2.0f, -0.1f)},
    {"above", {-40, 330, 0}, 1.6f, eyeAt({700, 700, 1500}, 0.3f, -1.5f)},
};

struct Settings {
    const char* name;
    int selectionKind, workMode;
    bool extras;  // back faces, mesh and patch triangles, entity and mesh names
};

const Settings kSettings[] = {
    {"objects", kSelectObjects, 0, false},    {"objects-extras", kSelectObjects, 0, true},
    {"triangles", kSelectTriangles, 0, true}, {"vertices", kSelectVertices, 0, true},
    {"edges", kSelectEdges, 0, false},        {"apply-texture", kSelectObjects, kWorkApplyTexture, false},
};

class FastDrawing : public ::testing::Test {
protected:
    ViewHarness h;

    void SetUp() override {
        h.options.basepath = DIVUDIRE_SOURCE_DIR "/data";
        h.options.smallgrid = 8.0f;
        h.render(*h.pers);  // the texture manager needs the perspective context
        ASSERT_TRUE(h.document.load(DIVUDIRE_SOURCE_DIR "/data/maps/sample.map"));
        ASSERT_TRUE(h.entDefs.load(DIVUDIRE_SOURCE_DIR "/data/divudire.otd"));
        h.entDefs.loadIcons(h.textures, DIVUDIRE_SOURCE_DIR "/data/icons");
        addBrushField();
        addLooseVertices();
        resolveTextures();
        markSelections();
        h.document.touch();  // filled here directly, not through the editor
    }

    // Overlapping boxes of several heights and sizes, textures in short and long runs, some
    // selected, some detail, some reaching out of the views' depth ranges.
    void addBrushField() {
        Entity& world = h.document.entities[0];
        for (int i = 0; i < 240; ++i) {
            const float x = static_cast<float>((i % 16) * 70 - 100), y = static_cast<float>((i / 16) * 70 - 60);
            const float size = static_cast<float>(40 + (i % 5) * 16), z = static_cast<float>((i % 7) * 24 - 48);
            const char* texture = kTextures[(i / (1 + i % 3)) % std::size(kTextures)];
            Brush& b = addBoxBrush(world, {x, y, z}, {x + size, y + size, z + size * 0.75f}, texture);
            b.colour = {0.2f + 0.1f * static_cast<float>(i % 8), 0.9f, 0.6f};
            if (i % 7 == 3) b.selected = 1;
            if (i % 5 == 1)
                for (Face& f : b.faces) f.texture.flags |= TextureInfo::kDetailFlag;
            if (i % 4 == 0) b.faces[static_cast<size_t>(i) % b.faces.size()].selected = 1;
        }
        addBoxBrush(world, {-3000, -40, -6000}, {-2900, 40, 2600}, "duvar/tas");  // beyond near and far
    }

    void addLooseVertices() {
        for (int i = 0; i < 12; ++i) {
            MeshVertex v;
            v.position = {static_cast<float>(i * 37), static_cast<float>(i * 23 - 50), static_cast<float>(i * 9)};
            v.selected = i % 3 == 0;
            h.document.looseVertices.vertices.push_back(v);
        }
    }

    void resolveTextures() {
        auto slot = [&](const std::string& name) { return h.textures.load(h.options.texturePath(name)); };
        for (Entity& e : h.document.entities) {
            for (Brush& b : e.brushes)
                for (Face& f : b.faces) f.textureSlot = slot(f.texture.textureName);
            for (Patch& p : e.patches) p.textureSlot = slot(p.textureName);
            for (Mesh& m : e.meshes) m.textureSlot = slot(m.textureName);
        }
    }

    void markSelections() {
        int n = 0;
        for (Entity& e : h.document.entities) {
            if (e.findKey("origin") != nullptr && ++n % 2 == 0) e.selected = 1;
            for (Mesh& m : e.meshes) {
                for (size_t i = 0; i < m.triangles.size(); i += 3) m.triangles[i].selected = 1;
                for (size_t i = 0; i < m.edges.size(); i += 2) m.edges[i].selected = 1;
                for (size_t i = 0; i < m.vertices.size(); i += 4) m.vertices[i].selected = 1;
            }
            for (Patch& p : e.patches) {
                p.selected = 1;
                if (!p.points.empty()) p.points[0].selected = 1;
            }
        }
    }

    void apply(const Settings& s) {
        h.shared.selectionKind = s.selectionKind;
        h.shared.workMode = s.workMode;
        h.options.showbackfaces = h.options.showmeshtris = h.options.showpatchtris = s.extras;
        h.options.showentnames = h.options.showmeshnames = s.extras;
    }

    // Paints the view both ways; the picture drawn plainly comes first.
    std::pair<QImage, QImage> bothWays(QWidget& view) {
        h.render(view);  // the perspective view keeps some state from its previous frame
        h.shared.referenceDrawing = true;
        QImage reference = h.render(view);
        h.shared.referenceDrawing = false;
        QImage fast = h.render(view);
        return {reference, fast};
    }
};

// Where two pictures of the same size first differ, and in how many pixels.
::testing::AssertionResult samePicture(const QImage& reference, const QImage& fast, const std::string& name) {
    if (reference.size() != fast.size()) return ::testing::AssertionFailure() << name << ": sizes differ";
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x)
            if (reference.pixel(x, y) != fast.pixel(x, y) && differing++ == 0) firstX = x, firstY = y;
    if (differing == 0) return ::testing::AssertionSuccess();
    ViewHarness::keep(reference, name + "-reference");
    ViewHarness::keep(fast, name + "-fast");
    return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ, the first at (" << firstX
                                         << ", " << firstY << ")";
}

// A picture of one colour would compare equal however wrong the drawing was.
bool showsSomething(const QImage& image) {
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first) return true;
    return false;
}

TEST_F(FastDrawing, OrthographicViewsMatchThePlainDrawing) {
    for (OrthoView* view : {h.xy.get(), h.xz.get(), h.yz.get()}) {
        const int depth = view->camera.depthAxis();
        for (const Camera& camera : kCameras) {
            const float keep = view->camera.centre[depth];
            view->camera.centre = camera.centre;
            view->camera.centre[depth] = keep;
            view->camera.scale = camera.scale;
            for (const Settings& s : kSettings) {
                apply(s);
                const std::string name = std::string(view->title()) + "-" + camera.name + "-" + s.name;
                const auto [reference, fast] = bothWays(*view);
                EXPECT_TRUE(showsSomething(reference)) << name;
                EXPECT_TRUE(samePicture(reference, fast, name));
            }
        }
    }
}

// The arrays are drawn with flat shading; what the view draws after them, and the next paint,
// expect the context's smooth shading back.
TEST_F(FastDrawing, OrthographicPaintLeavesSmoothShading) {
    h.render(*h.xy);
    h.render(*h.xy);  // the second paint after a change draws from the cache
    h.xy->makeCurrent();
    GLint model = 0;
    glGetIntegerv(GL_SHADE_MODEL, &model);
    h.xy->doneCurrent();
    EXPECT_EQ(model, GL_SMOOTH);
}

TEST_F(FastDrawing, PerspectiveViewMatchesThePlainDrawingInEveryMode) {
    const char* const modes[] = {"wire", "flat", "textured"};
    for (int mode : {kPerspectiveWire, kPerspectiveFlat, kPerspectiveTextured}) {
        h.shared.perspectiveMode = mode;
        for (const Camera& camera : kCameras) {
            h.pers->camera = camera.eye;
            for (const Settings& s : kSettings) {
                apply(s);
                const std::string name = std::string("pers-") + modes[mode] + "-" + camera.name + "-" + s.name;
                const auto [reference, fast] = bothWays(*h.pers);
                EXPECT_TRUE(showsSomething(reference)) << name;
                EXPECT_TRUE(samePicture(reference, fast, name));
            }
        }
    }
}

}  // namespace

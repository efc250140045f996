/*
 * Builds a document holding one entity and four views on it, for tests to fill, paint at a fixed
 * size and compare by pixel. The views reach the document, the options and each other through one
 * ViewShared, so its data pointers are set before the views are constructed and its view pointers
 * are cleared before they are destroyed.
 */
#include <gtest/gtest.h>

#include "tests/views/ViewHarness.h"

#include <QApplication>
#include <QCoreApplication>
#include <clocale>
#include <cmath>
#include <cstdlib>

#include "core/BrushGeometry.h"
#include "tests/support/BoxBrush.h"

void ensureApplication() {
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so these must
    // be static rather than locals.
    static int argc = 1;
    static char name[] = "tests_views";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        // On Unix the QApplication constructor adopts the user's locale, so this has to come after
        // it; otherwise a decimal comma could break number parsing.
        std::setlocale(LC_NUMERIC, "C");
        return a;
    }();
    (void)app;
}

ViewHarness::ViewHarness() {
    ensureApplication();
    // Entity 0 is the world; tests add their brushes to entities[0] without checking that it
    // exists.
    document.entities.emplace_back();
    document.entities[0].setKey("classname", "worldspawn");
    shared.document = &document;
    shared.options = &options;
    shared.entDefs = &entDefs;
    shared.texMgr = &textures;
    shared.keyDown = keyDown;
    xy = std::make_unique<OrthoView>(kViewXY, shared);
    xz = std::make_unique<OrthoView>(kViewXZ, shared);
    yz = std::make_unique<OrthoView>(kViewYZ, shared);
    pers = std::make_unique<PerspectiveView>(shared);
    shared.viewXY = xy.get();
    shared.viewXZ = xz.get();
    shared.viewYZ = yz.get();
    shared.viewPers = pers.get();
}

ViewHarness::~ViewHarness() {
    // Cleared first, so that no view being destroyed can find a dangling pointer to one already
    // gone.
    shared.viewXY = shared.viewXZ = shared.viewYZ = nullptr;
    shared.viewPers = nullptr;
    xy.reset();
    xz.reset();
    yz.reset();
    pers.reset();
}

QImage ViewHarness::render(QWidget& view) {
    view.setFixedSize(kWidth, kHeight);
    view.show();
    QCoreApplication::processEvents();
    // The cast is unchecked: passing a widget that is not a GlViewWidget is undefined behaviour.
    return static_cast<GlViewWidget&>(view).grabFramebuffer();
}

void ViewHarness::keep(const QImage& image, const std::string& name) {
    if (const char* dir = std::getenv("DIVUDIRE_VIEW_SHOTS"))
        image.save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}

Brush& addBoxBrush(Entity& entity, const Vector3& mn, const Vector3& mx, const std::string& texture) {
    TextureInfo named;
    named.textureName = named.texturePath = texture;
    Brush brush = testsupport::boxBrush(mn, mx, named);
    // The pictures here were drawn with the faces in the order -z, +z, -y, +y, -x, +x.
    std::swap(brush.faces[0], brush.faces[4]);
    // Faces 2 and 3 stay put, so boxBrush must deliver -x, +x, -y, +y, -z, +z for this order to
    // come out.
    std::swap(brush.faces[1], brush.faces[5]);
    brush.projectTextures();
    brush.colour = {1.0f, 1.0f, 1.0f};
    return entity.addBrush(brush);
}

::testing::AssertionResult pixelNear(const QImage& image, int x, int y, float r, float g, float b, int tolerance) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") outside the picture";
    const QRgb p = image.pixel(x, y);
    // lround takes halves away from zero: 0.5 becomes 127.5 and then 128, so a tolerance of 3
    // accepts 125 to 131.
    const int want[3] = {static_cast<int>(std::lround(r * 255.0f)), static_cast<int>(std::lround(g * 255.0f)),
                         static_cast<int>(std::lround(b * 255.0f))};
    const int got[3] = {qRed(p), qGreen(p), qBlue(p)};
    for (int i = 0; i < 3; ++i)
        if (std::abs(want[i] - got[i]) > tolerance)
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << got[0] << ", " << got[1]
                                                 << ", " << got[2] << "), expected (" << want[0] << ", " << want[1]
                                                 << ", " << want[2] << ")";
    return ::testing::AssertionSuccess();
}

#include <gtest/gtest.h>

#include "tests/views/ViewHarness.h"

#include <QApplication>
#include <QCoreApplication>
#include <clocale>
#include <cmath>
#include <cstdlib>

#include "core/BrushGeometry.h"

void ensureApplication() {
    static int argc = 1;
    static char name[] = "tests_views";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* a = new QApplication(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        return a;
    }();
    (void)app;
}

ViewHarness::ViewHarness() {
    ensureApplication();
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
    return static_cast<GlViewWidget&>(view).grabFramebuffer();
}

void ViewHarness::keep(const QImage& image, const std::string& name) {
    if (const char* dir = std::getenv("DIVUDIRE_VIEW_SHOTS"))
        image.save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}

Brush& addBoxBrush(Entity& entity, const Vector3& mn, const Vector3& mx, const std::string& texture) {
    // Six outward planes, each through three points counter-clockwise seen from outside.
    const Vector3 c[8] = {{mn.x, mn.y, mn.z}, {mx.x, mn.y, mn.z}, {mn.x, mx.y, mn.z}, {mx.x, mx.y, mn.z},
                          {mn.x, mn.y, mx.z}, {mx.x, mn.y, mx.z}, {mn.x, mx.y, mx.z}, {mx.x, mx.y, mx.z}};
    const int sides[6][3] = {{0, 2, 3}, {4, 5, 7}, {0, 1, 5}, {2, 6, 7}, {0, 4, 6}, {1, 3, 7}};
    std::vector<PlaneDef> planes;
    for (const auto& s : sides) {
        PlaneDef p;
        // planeNormalFromPoints takes (p2 - p0) x (p1 - p0): give the points in the order it expects.
        p.p[0] = c[s[0]];
        p.p[1] = c[s[2]];
        p.p[2] = c[s[1]];
        p.normal = planeNormalFromPoints(p.p[0], p.p[1], p.p[2]);
        p.texture.textureName = texture;
        p.texture.texturePath = texture;
        planes.push_back(p);
    }
    Brush brush;
    buildBrush(brush, planes);
    brush.projectTextures();
    brush.colour = {1.0f, 1.0f, 1.0f};
    return entity.addBrush(brush);
}

::testing::AssertionResult pixelNear(const QImage& image, int x, int y, float r, float g, float b, int tolerance) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") outside the picture";
    const QRgb p = image.pixel(x, y);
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

#pragma once
#include <QImage>
#include <memory>
#include <string>

#include "core/MapDocument.h"
#include "resources/EntDefs.h"
#include "resources/ImageCache.h"
#include "resources/Options.h"
#include "resources/TexMgr.h"
#include "views/OrthoView.h"
#include "views/PerspectiveView.h"
#include "views/ViewShared.h"

// The process's one QApplication (created on first use, numbers kept in the C locale).
void ensureApplication();

// The four views over one document, with their own options, definitions and texture manager.
struct ViewHarness {
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 150;

    Options options;
    MapDocument document;
    EntDefs entDefs;
    ImageCache cache{options};
    TexMgr textures{options, cache};
    uint8_t keyDown[256] = {};
    ViewShared shared;
    std::unique_ptr<OrthoView> xy, xz, yz;
    std::unique_ptr<PerspectiveView> pers;

    ViewHarness();
    ~ViewHarness();

    // Paints the view at the harness size and reads its picture back (top row first).
    QImage render(QWidget& view);
    // Writes the picture to $DIVUDIRE_VIEW_SHOTS/name.png when that variable is set (for looking at it).
    static void keep(const QImage& image, const std::string& name);
};

// Adds an axis-aligned box brush to the entity; all faces use the texture name.
Brush& addBoxBrush(Entity& entity, const Vector3& min, const Vector3& max, const std::string& texture = "none");

// Colour channels 0..255 of a picture pixel against an expected colour in 0..1, within tolerance.
::testing::AssertionResult pixelNear(const QImage& image, int x, int y, float r, float g, float b, int tolerance = 3);

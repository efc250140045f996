// A brush read from a file keeps its file's plane points only until an edit moves it: after
// every transform the saved planes are those of the moved brush.
#include <gtest/gtest.h>

#include <functional>

#include "core/MapDocument.h"
#include "edit/Transforms.h"

namespace {

// One brush whose six planes bound a cube from 0 to 64 on each axis, each plane given by three
// points as a map file holds them, so the brush starts out with plane points read from text.
const char* kMap =
    "{\n\"classname\" \"worldspawn\"\n{\n"
    "( 0 0 64 ) ( 0 64 64 ) ( 64 0 64 ) a [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1 0 \"\"\n"
    "( 0 0 0 ) ( 64 0 0 ) ( 0 64 0 ) b [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1 0 \"\"\n"
    "( 0 0 0 ) ( 0 0 64 ) ( 64 0 0 ) c [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1 0 \"\"\n"
    "( 0 64 0 ) ( 64 64 0 ) ( 0 64 64 ) d [ 1 0 0 0 ] [ 0 0 -1 0 ] 0 1 1 0 \"\"\n"
    "( 0 0 0 ) ( 0 64 0 ) ( 0 0 64 ) e [ 0 1 0 0 ] [ 0 0 -1 0 ] 0 1 1 0 \"\"\n"
    "( 64 0 0 ) ( 64 0 64 ) ( 64 64 0 ) f [ 0 1 0 0 ] [ 0 0 -1 0 ] 0 1 1 0 \"\"\n"
    "}\n}\n";

// Takes the nearest point of g for each point of f and keeps the largest of those distances, so
// the order and starting corner of the points do not matter. It is one-sided: extra points of g go
// unnoticed. An empty f gives 0, an empty g 1e30.
float farthestPointOff(const Face& f, const Face& g) {
    float worst = 0.0f;
    for (const Vector3& p : f.points) {
        float nearest = 1e30f;
        for (const Vector3& q : g.points) nearest = std::min(nearest, length(p - q));
        worst = std::max(worst, nearest);
    }
    return worst;
}

TEST(SavedPlanes, EveryTransformSavesTheMovedPlanes) {
    const struct {
        const char* name;
        std::function<void(Brush&)> edit;
    } edits[] = {
        {"translate", [](Brush& b) { translateBrush(b, {16, -8, 0.5f}, false); }},
        {"translate with texture lock", [](Brush& b) { translateBrush(b, {-32, 0, 0}, true); }},
        {"rotate", [](Brush& b) { rotateBrush(b, 'Z', {32, 32, 32}, 0.5f, false); }},
        {"rotate with texture lock", [](Brush& b) { rotateBrush(b, 'X', {0, 0, 0}, 1.5707964f, true); }},
        {"scale", [](Brush& b) { scaleBrush(b, {0, 0, 0}, {true, false, true}, {2, 1, 0.5f}); }},
        {"reflecting scale", [](Brush& b) { scaleBrush(b, {0, 0, 0}, {true, false, false}, {-1, 1, 1}); }},
        {"mirror", [](Brush& b) { mirrorBrush(b, 'Z', {100, 0, 0}); }},
        {"skew", [](Brush& b) { skewBrush(b, {0, 0, 0}, {64, 64, 64}, 5, {16, 0, 0}); }},
        {"map to box", [](Brush& b) { mapBrushToBox(b, {0, 0, 0}, {64, 64, 64}, {10, 20, 30}, {42, 84, 40}); }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        // Loaded anew for each edit, so that edits do not add up and each starts from the file's
        // own plane points.
        MapDocument doc;
        ASSERT_TRUE(doc.loadFromText(kMap));
        Brush& brush = doc.world().brushes[0];
        e.edit(brush);
        // The faces read back are built from the written planes. Had translate left the old ones,
        // each corner would be about 17.9 off, the length of (16, -8, 0.5).
        MapDocument again;
        ASSERT_TRUE(again.loadFromText(doc.saveToText()));
        const Brush& read = again.world().brushes[0];
        // Faces are paired by index below, so a lost face must stop the test here.
        ASSERT_EQ(read.faces.size(), brush.faces.size());
        for (size_t i = 0; i < brush.faces.size(); ++i) {
            EXPECT_LT(farthestPointOff(brush.faces[i], read.faces[i]), 0.01f) << "face " << i;
            // The other direction catches a corner that only the face read back has.
            EXPECT_LT(farthestPointOff(read.faces[i], brush.faces[i]), 0.01f) << "face " << i;
        }
    }
}

}  // namespace

// Cuts whose new faces pass exactly through corners and edges: every piece must keep its faces
// pointing outwards and come back whole from a save and a re-read.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "brushtools_fixtures.h"
#include "edit/Carve.h"
#include "edit/Clip.h"
#include "edit/Smooth.h"

using namespace fixtures;

namespace {

// Empty string when every face of the brush points outwards with a winding that agrees.
std::string orientationFault(const Brush& b) {
    std::ostringstream fault;
    if (b.faces.size() < 4) fault << "only " << b.faces.size() << " faces; ";
    for (size_t i = 0; i < b.faces.size(); ++i) {
        const Face& f = b.faces[i];
        if (f.points.size() < 3) {
            fault << "face " << i << " has " << f.points.size() << " points; ";
            continue;
        }
        if (std::fabs(length(f.normal) - 1.0f) > 1e-3f) fault << "face " << i << " normal not unit; ";
        Vector3 winding;  // Newell's normal of the polygon
        for (size_t k = 0; k < f.points.size(); ++k) winding += cross(f.points[k], f.points[(k + 1) % f.points.size()]);
        if (!(dot(winding, f.normal) > 0.0f)) fault << "face " << i << " winds against its normal; ";
        bool behind = false;
        for (const Face& g : b.faces)
            for (const Vector3& q : g.points) {
                const float d = dot(q - f.points[0], f.normal);
                if (d > 0.01f) fault << "face " << i << " has a point " << d << " in front; ";
                behind = behind || d < -0.1f;
            }
        if (!behind) fault << "face " << i << " points into the brush; ";
    }
    return fault.str();
}

// Checks every brush of the document and that the map file gives the same brushes back.
void expectSoundAndSurvivesSave(const MapDocument& doc, const std::string& what) {
    SCOPED_TRACE(what);
    MapDocument again;
    ASSERT_TRUE(again.loadFromText(doc.saveToText()));
    ASSERT_EQ(again.entities.size(), doc.entities.size());
    for (size_t e = 0; e < doc.entities.size(); ++e) {
        const auto& before = doc.entities[e].brushes;
        const auto& after = again.entities[e].brushes;
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(orientationFault(before[i]), "") << "brush " << i;
            EXPECT_EQ(after[i].faces.size(), before[i].faces.size()) << "brush " << i << " after a re-read";
            EXPECT_EQ(orientationFault(after[i]), "") << "brush " << i << " after a re-read";
        }
    }
}

const Vector3 kLo{0, 0, 0}, kHi{64, 64, 64};

TEST(CutOrientation, ClipSweepOverViewsSlopesAndSides) {
    // Drag ends in the view plane's two axes; the diagonals run exactly corner to corner.
    const struct {
        float a1, b1, a2, b2;
    } lines[] = {{0, 0, 64, 64}, {0, 64, 64, 0}, {0, 16, 64, 48}, {0, 0, 64, 32}, {16, 0, 48, 64}};
    const CutSide sides[] = {CutSide::Both, CutSide::Front, CutSide::Back};
    for (int view = 0; view < 3; ++view)
        for (const auto& l : lines)
            for (CutSide side : sides) {
                Scene s({box(kLo, kHi)});
                const int a = (view + 1) % 3, b = (view + 2) % 3;
                Vector3 p1, p2;
                p1[a] = l.a1;
                p1[b] = l.b1;
                p2[a] = l.a2;
                p2[b] = l.b2;
                ASSERT_TRUE(clipSelection(s.selection, p1, p2, view, side, s.prompt));
                std::ostringstream what;
                what << "view " << view << " line (" << l.a1 << "," << l.b1 << ")-(" << l.a2 << "," << l.b2
                     << ") side " << static_cast<int>(side);
                EXPECT_EQ(s.world().size(), side == CutSide::Both ? 2u : 1u) << what.str();
                expectSoundAndSurvivesSave(s.doc, what.str());
            }
}

// The half space n . p >= d inside a large box, as a cutter.
Brush halfSpaceCutter(const Vector3& n, float d) {
    std::vector<PlaneDef> planes;
    Brush big = box({-200, -200, -200}, {200, 200, 200}, "tex/cut");
    for (const Face& f : big.faces) planes.push_back(planeFromFace(f));
    planes.push_back(plane(-normalized(n), -d / length(n), "tex/cut"));
    Brush b;
    buildBrush(b, planes);
    b.projectTextures();
    return b;
}

TEST(CutOrientation, CarveAlongDiagonalsThroughCorners) {
    const struct {
        Vector3 n;
        float d;
    } cuts[] = {{{1, 0, 1}, 64}, {{1, 1, 0}, 64}, {{0, 1, 1}, 64}, {{1, 0, -1}, 0}, {{1, 1, 1}, 64}, {{1, 1, 1}, 128}};
    for (const auto& c : cuts) {
        Scene s({halfSpaceCutter(c.n, c.d), box(kLo, kHi)});
        carveSelection(s.selection);
        std::ostringstream what;
        what << "carve n (" << c.n.x << "," << c.n.y << "," << c.n.z << ") d " << c.d;
        EXPECT_GE(s.world().size(), 2u) << what.str();
        expectSoundAndSurvivesSave(s.doc, what.str());
    }
}

// A square pyramid: its apex lies on four planes.
Brush pyramid() {
    std::vector<PlaneDef> planes;
    planes.push_back(plane({0, 0, -1}, 0, "tex/p"));
    const float r = 1.0f / std::sqrt(2.0f);
    // Sides through the base edges and the apex (32, 32, 32).
    planes.push_back(plane({r, 0, r}, 64 * r, "tex/p"));
    planes.push_back(plane({-r, 0, r}, 0, "tex/p"));
    planes.push_back(plane({0, r, r}, 64 * r, "tex/p"));
    planes.push_back(plane({0, -r, r}, 0, "tex/p"));
    Brush b;
    buildBrush(b, planes);
    b.projectTextures();
    return b;
}

TEST(CutOrientation, HollowAndSmoothThroughCorners) {
    const struct {
        const char* name;
        std::function<Brush()> brush;
        std::function<void(Selection&)> tool;
    } cases[] = {
        {"hollow cube 16", [] { return box(kLo, kHi); }, [](Selection& s) { hollowSelection(s, 16.0f); }},
        {"hollow cube 32", [] { return box(kLo, kHi); }, [](Selection& s) { hollowSelection(s, 32.0f); }},
        {"hollow pyramid 4", pyramid, [](Selection& s) { hollowSelection(s, 4.0f); }},
        {"smooth pyramid 4", pyramid, [](Selection& s) { smoothSelection(s, 4.0f); }},
        {"smooth cube 16", [] { return box(kLo, kHi); }, [](Selection& s) { smoothSelection(s, 16.0f); }},
        // Edge planes through the face centres: neighbouring bevels meet there.
        {"smooth cube to face centres", [] { return box(kLo, kHi); },
         [](Selection& s) { smoothSelection(s, 32.0f / std::sqrt(2.0f)); }},
    };
    for (const auto& c : cases) {
        Scene s({c.brush()});
        ASSERT_EQ(orientationFault(s.world()[0]), "") << c.name;
        c.tool(s.selection);
        EXPECT_GE(s.world().size(), 1u) << c.name;
        expectSoundAndSurvivesSave(s.doc, c.name);
    }
}

}  // namespace

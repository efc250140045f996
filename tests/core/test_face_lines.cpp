// Face lines of every form of the family, texture coordinates of the standard form, damaged lines.
#include <gtest/gtest.h>

#include <cmath>

#include "Fixtures.h"
#include "tests/support/ConsoleCapture.h"
#include "core/FaceLine.h"
#include "core/MapDocument.h"

namespace {

using testsupport::ConsoleCapture;

// A box 0..64 with a slanted cut; each face line gets the same texture part.
std::string brushLines(const std::string& texturePart) {
    // Three points give each plane, and their order decides which way it faces. For the top, (p2 -
    // p0) x (p1 - p0) = (64,0,0) x (0,64,0), which points up; swapping two points would turn the
    // face inward. The two slanted planes give normals that lie along no axis, so a texture frame
    // has to be chosen for them.
    const char* points[] = {
        "( 0 0 64 ) ( 0 64 64 ) ( 64 0 64 )",  // top
        "( 0 0 0 ) ( 64 0 0 ) ( 0 64 0 )",     // bottom
        "( 0 0 0 ) ( 0 0 64 ) ( 64 0 0 )",     // -y
        "( 0 64 0 ) ( 64 64 0 ) ( 0 64 64 )",  // +y
        "( 0 0 0 ) ( 0 64 0 ) ( 0 0 64 )",     // -x
        "( 64 0 0 ) ( 64 0 64 ) ( 64 64 0 )",  // +x
        "( 40 0 64 ) ( 40 64 64 ) ( 64 0 30 )",  // slanted, between up and +x
        "( 0 30 64 ) ( 0 64 20 ) ( 64 50 64 )",  // slanted, mostly +y
    };
    std::string text = "{\n";
    for (const char* p : points) text += std::string(p) + " " + texturePart + "\n";
    // The text ends in exactly "}\n"; the unclosed brush test cuts those two characters off.
    return text + "}\n";
}

std::string world(const std::string& blocks) { return "{\n\"classname\" \"worldspawn\"\n" + blocks + "}\n"; }

// The standard form's own texture frame, written out from its definition.
void standardCoordinates(const Vector3& normal, const Vector3& p, float xoff, float yoff, float rot, float xs,
                         float ys, double& s, double& t) {
    struct Base {
        Vector3 n, u, v;
    };
    // The order of the rows matters: 0 and 1 face along z, 2 and 3 along x, 4 and 5 along y, and
    // the index tests in turn() rely on it.
    const Base bases[6] = {{{0, 0, 1}, {1, 0, 0}, {0, -1, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
                           {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}},  {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
                           {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
    // Picks the base normal closest to the face normal. The comparison is strict, so on a tie the
    // earlier row wins: a normal exactly between up and +x uses the up frame.
    int best = 0;
    for (int i = 1; i < 6; ++i)
        if (dot(normal, bases[i].n) > dot(normal, bases[best].n)) best = i;
    const double a = rot * 3.14159265358979323846 / 180.0;
    auto turn = [&](const Vector3& axis) {
        // The two coordinates of the plane the axis lies in.
        const int i = best < 2 ? 0 : (best < 4 ? 1 : 0);
        // Together with i this gives x and y for the z frames, y and z for the x frames, and x and
        // z for the y frames.
        const int j = best < 2 ? 1 : 2;
        double r[3] = {axis.x, axis.y, axis.z};
        // Both components are saved first, because r[i] is overwritten before r[j] is computed. At
        // 90 degrees in the up frame, u = (1,0,0) becomes (0,1,0) and v = (0,-1,0) becomes
        // (1,0,0).
        const double si = r[i], sj = r[j];
        r[i] = std::cos(a) * si - std::sin(a) * sj;
        r[j] = std::sin(a) * si + std::cos(a) * sj;
        return std::array<double, 3>{r[0], r[1], r[2]};
    };
    const auto u = turn(bases[best].u), v = turn(bases[best].v);
    // A scale of zero counts as 1, which also keeps the divisions below defined; the case with all
    // zeros depends on it.
    if (xs == 0) xs = 1;
    if (ys == 0) ys = 1;
    // The result is in texture pixels, and the offset is added after scaling. On the top face with
    // offsets 16 and -8 and scale 1, the point (64,64,64) gives s = 64 + 16 = 80 and t = -64 - 8 =
    // -72.
    s = (p.x * u[0] + p.y * u[1] + p.z * u[2]) / xs + xoff;
    t = (p.x * v[0] + p.y * v[1] + p.z * v[2]) / ys + yoff;
}

// Loads the same eight-sided brush once for each set of texture values, and compares the editor's
// projected coordinates at every face point with those of standardCoordinates, which is computed
// separately from the code under test.
TEST(StandardForm, EditorProjectionGivesTheFormsTextureCoordinates) {
    const struct {
        float xoff, yoff, rot, xs, ys;
    } cases[] = {
        {0, 0, 0, 1, 1},     {16, -8, 0, 1, 1},  {0, 0, 90, 1, 1},   {0, 0, 180, 1, 1},   {5, 7, 270, 1, 1},
        {3, 4, 30, 0.5f, 2}, {0, 0, -45, 1, 1},  {8, 0, 0, -1, 1},   {0, 8, 90, 1, -1},   {1, 2, 180, -0.25f, -4},
        {0, 0, 0, 0, 0},     {12, 6, 123.5f, 2, 0.75f},
    };
    // Width and height differ, so dividing by the wrong one would show.
    const int W = 128, H = 32;
    for (const auto& c : cases) {
        char part[128];
        std::snprintf(part, sizeof part, "tex %g %g %g %g %g", c.xoff, c.yoff, c.rot, c.xs, c.ys);
        MapDocument doc;
        ASSERT_TRUE(doc.loadFromText(world(brushLines(part)))) << part;
        ASSERT_EQ(doc.world().brushes.size(), 1u);
        Brush& b = doc.world().brushes[0];
        // All eight planes must survive as faces, otherwise a slanted frame could go unchecked.
        ASSERT_EQ(b.faces.size(), 8u) << part;
        for (Face& f : b.faces) {
            f.projectTexture(W, H);
            for (size_t k = 0; k < f.points.size(); ++k) {
                double s = 0, t = 0;
                standardCoordinates(f.normal, f.points[k], c.xoff, c.yoff, c.rot, c.xs, c.ys, s, t);
                // The editor's coordinates are fractions of the texture, so they are scaled back
                // to pixels: s = 80 is held as 80 / 128 = 0.625.
                EXPECT_NEAR(f.texCoords[k].s * W, s, 0.01) << part << " normal " << f.normal.x << " " << f.normal.y
                                                           << " " << f.normal.z;
                EXPECT_NEAR(f.texCoords[k].t * H, t, 0.01) << part << " normal " << f.normal.x << " " << f.normal.y
                                                           << " " << f.normal.z;
            }
        }
    }
}

TEST(FaceLines, EachLineIsRecognisedOnItsOwn) {
    // Flags come from the single trailing number or, where three numbers follow, from the middle
    // one: "1 2 3" gives 2. A first number of 134217728 also sets bit 8, so "134217728 16 300"
    // gives 16 | 8. Either three numbers or none may follow the standard form, so a lone 7 makes
    // the line unknown.
    const struct {
        const char* line;
        bool known;
        // Not compared when known is false, so the refused lines leave it at {}.
        FaceLineForm form;
        bool triple;
        int32_t flags;
        const char* surface;
    } cases[] = {
        {"( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 ) t [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1 8 \"lite 1\"", true, FaceLineForm::Bracketed,
         false, 8, "lite 1"},
        {"( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 ) t [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1", true, FaceLineForm::Bracketed, false, 0, ""},
        {"( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 ) t [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1 0 4 0", true, FaceLineForm::Bracketed, true,
         4, ""},
        {"( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 ) t 0 0 0 1 1", true, FaceLineForm::Standard, false, 0, ""},
        {"(0 0 0) (0 1 0) (1 0 0) t -16 8.5 90 0.5 0.5", true, FaceLineForm::Standard, false, 0, ""},
        {"( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 ) t 0 0 0 1 1 134217728 16 300", true, FaceLineForm::Standard, true, 16 | 8, ""},
        {"( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 ) t 0 0 0 1 1 1 2 3\r", true, FaceLineForm::Standard, true, 2, ""},
        // In no known form.
        {"( 0 0 0 ) ( 0 1 0 ) t [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1 0 \"\"", false, {}, false, 0, ""},  // a point missing
        {"( 0 0 0 ) ( 0 1 0 ) ( 1 0 ) t 0 0 0 1 1", false, {}, false, 0, ""},                      // a number missing
        {"( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 t 0 0 0 1 1", false, {}, false, 0, ""},                      // unbalanced
        {"( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 ) t [ 1 0 0 0 [ 0 -1 0 0 ] 0 1 1", false, {}, false, 0, ""},  // unbalanced
        {"( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 ) t [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1", false, {}, false, 0, ""},  // scale missing
        {"( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 ) t 0 0 0 1", false, {}, false, 0, ""},                      // scale missing
        {"( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 ) t 0 0 0 1 1 7", false, {}, false, 0, ""},                  // one of three
        {"( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 )", false, {}, false, 0, ""},                                // no texture
        {"( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 ) t 0 0 0 1 1x", false, {}, false, 0, ""},                   // not a number
    };
    for (const auto& c : cases) {
        FaceLine line;
        ASSERT_EQ(parseFaceLine(c.line, line), c.known) << c.line;
        // A refused line has nothing more to check, and its FaceLine must not be turned into a
        // plane.
        if (!c.known) continue;
        EXPECT_EQ(line.form, c.form) << c.line;
        EXPECT_EQ(line.hasTriple, c.triple) << c.line;
        const PlaneDef p = planeFromFaceLine(line);
        EXPECT_EQ(p.texture.flags, c.flags) << c.line;
        EXPECT_EQ(p.texture.surface, c.surface) << c.line;
        EXPECT_EQ(p.texture.textureName, "t") << c.line;
        // The third point is the one compared, so points stored in another order would be noticed.
        EXPECT_EQ(p.p[2], Vector3(1, 0, 0)) << c.line;
    }
}

TEST(FaceLines, ADamagedLineIsDroppedWithItsLineNumberAndNothingElseIsLost) {
    // Forms mixed in one file, comments among them, and damaged lines that once swallowed the rest.
    std::string text = "// written by hand\n{\n\"classname\" \"worldspawn\"\n// brush 0\n";
    text += brushLines("a 0 0 0 1 1");
    text += "// brush 1\n";
    std::string damaged = brushLines("b [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1 0 \"\"");
    damaged.insert(damaged.find('\n') + 1, "( 0 0 64 ) ( 0 64 64 ) b [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1 0 \"\"\n");
    text += damaged;  // its third line is damaged
    text += brushLines("c 0 0 0 1 1 0 0 0");
    text += "{\n( 0 0 0 ) ( 0 1 0 ) ( 1 0 0 ) d [ 1 0 0 0\n}\n";  // one face, damaged: a brush with no faces
    // Patch and mesh follow straight after the brush whose only face was refused, so a reader that
    // ran past that brush's closing brace would lose them.
    text += kPatchBlock;
    text += kMeshBlock;
    text += "}\n// entity 1\n{\n\"classname\" \"isik_lamba\"\n\"origin\" \"1 2 3\"\n}\n";
    text += "{\n\"classname\" \"func_group\"\n" + brushLines("e [ 1 0 0 0 ] [ 0 -1 0 0 ] 0 1 1 0 4 0") + "}\n";

    // Must exist before the load, since it collects the messages the load prints.
    ConsoleCapture console;
    MapDocument doc;
    MapLoadResult result;
    ASSERT_TRUE(doc.loadFromText(text, &result));
    // Dropping single face lines does not lower the load status.
    EXPECT_EQ(result.status, MapLoadResult::Status::Whole);
    ASSERT_EQ(doc.entityCount(), 3u);
    const Entity& w = doc.world();
    ASSERT_EQ(w.brushes.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(w.brushes[i].faces.size(), 8u) << "brush " << i;
    // The brush whose only line was refused is still kept, so the later objects are counted after
    // it.
    EXPECT_TRUE(w.brushes[3].faces.empty());
    EXPECT_EQ(w.patches.size(), 1u);
    EXPECT_EQ(w.meshes.size(), 1u);
    EXPECT_EQ(doc.entities[1].className(), "isik_lamba");
    ASSERT_EQ(doc.entities[2].brushes.size(), 1u);
    EXPECT_EQ(doc.entities[2].brushes[0].faces.size(), 8u);
    EXPECT_EQ(doc.entities[2].brushes[0].faces[0].texture.flags, 4);
    // The damaged lines are lines 17 and 38 of the text.
    EXPECT_NE(console.text.find("line 17: face line in no known form"), std::string::npos) << console.text;
    EXPECT_NE(console.text.find("line 38: face line in no known form"), std::string::npos) << console.text;
}

TEST(FaceLines, AnUnclosedBrushEndsAtTheNextBlockOrKey) {
    const std::string unclosed = brushLines("a 0 0 0 1 1");
    // Dropping the last two characters removes "}\n", so the second brush's "{" arrives while the
    // first is still open.
    const std::string text = "{\n\"classname\" \"worldspawn\"\n" + unclosed.substr(0, unclosed.size() - 2) +
                             brushLines("b 0 0 0 1 1") + "\"message\" \"still here\"\n}\n";
    ConsoleCapture console;
    MapDocument doc;
    ASSERT_TRUE(doc.loadFromText(text));
    ASSERT_EQ(doc.world().brushes.size(), 2u);
    EXPECT_EQ(doc.world().brushes[1].faces[0].texture.textureName, "b");
    EXPECT_NE(console.text.find("no closing"), std::string::npos);
    // The key stands after both brushes, so finding it shows that the entity itself was not closed
    // early.
    EXPECT_NE(doc.world().findKey("message"), nullptr);
}

}  // namespace

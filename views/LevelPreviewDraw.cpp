/*
 * Draws one frame of a level with fixed-function OpenGL in up to three passes. The base pass lays
 * down textures or a flat colour, the lighting pass multiplies that through blending, and the line
 * pass adds face outlines. OpenGL state carries over from one pass to the next, so each pass sets
 * or restores what later drawing relies on. Both drawing and createPageTexture need a current
 * context.
 */
#include "views/LevelPreviewDraw.h"

#include <GL/gl.h>

#include <random>

#include "resources/TexMgr.h"
#include "views/GlSetup.h"
#include "views/GlTextureBackend.h"
#include "views/SceneColours.h"

namespace {

constexpr unsigned kColourSeed = 2062;

// The untextured base colour: the same three draws on every paint, so the picture stays put.
Vector3 fixedColour() {
    // Seeding a local generator afresh gives the same sequence on each call: the remainders are 2,
    // 3 and 99, so the colour is (0.01, 0.015, 0.495). The draws stay separate statements because
    // their order decides which channel gets which number.
    std::minstd_rand random(kColourSeed);
    const float r = static_cast<float>(random() % 50) * 0.005f;
    const float g = static_cast<float>(random() % 100) * 0.005f;
    const float b = static_cast<float>(random() % 200) * 0.005f;
    return {r, g, b};
}

// A material number outside the table gives -1, the same value the window stores for a material
// that failed to load.
int slotOf(const LevelPreviewScene& scene, int material) {
    if (material < 0 || static_cast<size_t>(material) >= scene.materialSlots.size()) return -1;
    return scene.materialSlots[static_cast<size_t>(material)];
}

// Page texture of a lightmap number; 0 (no texture) for -1 or a number without a page.
unsigned pageOf(const LevelPreviewScene& scene, int lightmap) {
    if (lightmap < 0 || static_cast<size_t>(lightmap) >= scene.pageTextures.size()) return 0;
    return scene.pageTextures[static_cast<size_t>(lightmap)];
}

// With lighting on the base must be plain white, because the lighting pass multiplies it and
// shading by normal would darken it twice. The fixed colour therefore shows only with both
// lighting and texturing off.
void greyOrColour(const LevelPreviewScene& scene, const Vector3& colour, const Vector3& normal) {
    if (scene.lighting) {
        glColor3f(1.0f, 1.0f, 1.0f);
        return;
    }
    const Vector3 c = colour * shadeFactor(normal);
    glColor3f(c.x, c.y, c.z);
}

const Vector3& corner(const Mesh& mesh, const MeshTriangle& t, int k) {
    return mesh.vertices[t.v[k]].position;
}

// Must be checked before corner(), which indexes without a test: with 9 vertices, index 8 passes
// and 9 fails. Callers skip the whole triangle, so the vertices sent to GL_TRIANGLES stay in
// groups of three.
bool triangleFits(const Mesh& mesh, const MeshTriangle& t) {
    return t.v[0] < mesh.vertices.size() && t.v[1] < mesh.vertices.size() && t.v[2] < mesh.vertices.size();
}

void drawBasePass(const LevelPreviewScene& scene) {
    // Textured: white so the texture shows as it is; untextured: the fixed colour family.
    const Vector3 colour = scene.texturing ? Vector3{1.0f, 1.0f, 1.0f} : fixedColour();
    if (scene.texturing) glEnable(GL_TEXTURE_2D);
    else glDisable(GL_TEXTURE_2D);
    for (const LevelFace& lf : scene.level.faces) {
        const Face& f = lf.face;
        if (scene.texturing) scene.textures.bind(slotOf(scene, lf.material));
        greyOrColour(scene, colour, f.normal);
        // Coordinates are used only when there is one per point; a shorter list would be read past
        // its end.
        const bool withCoords = scene.texturing && f.texCoords.size() == f.points.size();
        glBegin(GL_POLYGON);
        for (size_t i = 0; i < f.points.size(); ++i) {
            if (withCoords) glTexCoord2f(f.texCoords[i].s, f.texCoords[i].t);
            glVertex3f(f.points[i].x, f.points[i].y, f.points[i].z);
        }
        glEnd();
    }
    for (const LevelPatch& lp : scene.level.patches) {
        const Mesh& mesh = lp.patch.mesh;
        if (scene.texturing) scene.textures.bind(slotOf(scene, lp.material));
        glBegin(GL_TRIANGLES);
        for (const MeshTriangle& t : mesh.triangles) {
            if (!triangleFits(mesh, t)) continue;
            greyOrColour(scene, colour, t.normal);
            for (int k = 0; k < 3; ++k) {
                if (scene.texturing) glTexCoord2f(t.st[k].s, t.st[k].t);
                const Vector3& p = corner(mesh, t, k);
                glVertex3f(p.x, p.y, p.z);
            }
        }
        glEnd();
    }
}

// Multiplies what the base pass left by the lightmap pages and the detail colours.
void drawLightingPass(const LevelPreviewScene& scene) {
    glEnable(GL_BLEND);
    // The result is source times destination: a base of 0.8 under a lightmap value of 0.5 becomes
    // 0.4, and white changes nothing. The points repeat those of the base pass, so the depths are
    // equal and the depth function has to accept equality.
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glColor3f(1.0f, 1.0f, 1.0f);
    for (const LevelFace& lf : scene.level.faces) {
        const Face& f = lf.face;
        if (f.lightmapNumber == -1) {
            glDisable(GL_TEXTURE_2D);
            glBegin(GL_POLYGON);
            for (size_t i = 0; i < f.points.size(); ++i) {
                // A point without a detail colour keeps the colour of the point before it; with an
                // empty list the face stays white and the base shows unchanged.
                if (i < f.detailColours.size())
                    glColor3f(f.detailColours[i].x, f.detailColours[i].y, f.detailColours[i].z);
                glVertex3f(f.points[i].x, f.points[i].y, f.points[i].z);
            }
            glEnd();
            // The current colour outlives glEnd and would tint the next face's lightmap.
            glColor3f(1.0f, 1.0f, 1.0f);
            continue;
        }
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, pageOf(scene, f.lightmapNumber));
        const bool withCoords = f.lightmapCoords.size() == f.points.size();
        glBegin(GL_POLYGON);
        for (size_t i = 0; i < f.points.size(); ++i) {
            if (withCoords) glTexCoord2f(f.lightmapCoords[i].s, f.lightmapCoords[i].t);
            glVertex3f(f.points[i].x, f.points[i].y, f.points[i].z);
        }
        glEnd();
    }
    // The last face may have been one without a lightmap, which turns texturing off.
    glEnable(GL_TEXTURE_2D);
    for (const LevelPatch& lp : scene.level.patches) {
        const Mesh& mesh = lp.patch.mesh;
        glBindTexture(GL_TEXTURE_2D, pageOf(scene, lp.patch.lightmapNumber));
        glBegin(GL_TRIANGLES);
        for (const MeshTriangle& t : mesh.triangles) {
            if (!triangleFits(mesh, t)) continue;
            for (int k = 0; k < 3; ++k) {
                glTexCoord2f(t.lightmap[k].s, t.lightmap[k].t);
                const Vector3& p = corner(mesh, t, k);
                glVertex3f(p.x, p.y, p.z);
            }
        }
        glEnd();
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    // Left on, blending would multiply the lines, and the next frame's base pass, into what is
    // already there.
    glDisable(GL_BLEND);
}

void drawLines(const LevelPreviewScene& scene) {
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glColor3f(1.0f, 1.0f, 1.0f);
    for (const LevelFace& lf : scene.level.faces) {
        const Face& f = lf.face;
        glBegin(GL_LINE_LOOP);
        for (const Vector3& p : f.points) glVertex3f(p.x, p.y, p.z);
        glEnd();
        glBegin(GL_POINTS);
        for (const Vector3& p : f.points) glVertex3f(p.x, p.y, p.z);
        glEnd();
    }
    glDisable(GL_POLYGON_OFFSET_LINE);
}

}  // namespace

void drawLevelPreview(const LevelPreviewScene& scene, const PerspectiveCamera& camera, int width, int height) {
    glClearColor(kDefaultClear[0], kDefaultClear[1], kDefaultClear[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    setPerspectiveProjection(width, height);
    applyPerspectiveCamera(camera);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT, GL_FILL);
    glDisable(GL_CULL_FACE);

    // The base has to come first because lighting multiplies what is in the buffer; the lines come
    // last so that lighting does not darken them.
    drawBasePass(scene);
    if (scene.lighting) drawLightingPass(scene);
    if (scene.lines) drawLines(scene);
    glDisable(GL_TEXTURE_2D);
}

unsigned createPageTexture(const std::vector<uint8_t>& page) {
    // The upload reads a full page from the raw pointer, 256 x 256 x 3 = 196608 bytes, so a page
    // of another size is refused here.
    if (page.size() != LevelContents::kPageBytes) return 0;
    const unsigned name =
        createMipmappedTexture(page.data(), LevelContents::kPageSide, LevelContents::kPageSide, 3);
    // The settings below go to whichever texture is bound. They rely on the new one being left
    // bound, and after a failure they would change some other texture.
    if (name == 0) return 0;
    // Pages hold many lightmaps side by side: a lookup at an edge must not wrap to the far side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    // Magnification has no mipmap choice.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

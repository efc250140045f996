/*
 * Draws the document in three styles: lines into a sink, flat shaded polygons and textured
 * polygons. Each scene function sets the OpenGL state for its style, walks the entities in
 * document order, and finishes with the world axes. Point entities become a box or an icon, while
 * other entities draw their brushes, then meshes, then patches. The filled styles take brushes
 * from a BrushFaceCache when one is usable and otherwise send them polygon by polygon. Helpers
 * share the current texturing, culling and polygon offset state, so each must leave it as its
 * caller expects.
 */
#include "views/SceneDraw.h"

#include <GL/gl.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "core/MapDocument.h"
#include "resources/EntDefs.h"
#include "resources/Options.h"
#include "resources/TexMgr.h"
#include "views/BrushFaceCache.h"
#include "views/DocumentLayout.h"
#include "views/Cameras.h"
#include "views/SceneColours.h"
#include "views/SceneHelpers.h"
#include "views/ViewShared.h"
#include "views/ViewVolume.h"
#include "views/WireSink.h"

namespace {

constexpr Vector3 kBrushPointColour{0.8f, 0.8f, 0.8f};
constexpr Vector3 kBrushCrossColour{0.7f, 0.7f, 0.7f};
constexpr Vector3 kTexturedMeshOutline{0.5f, 0.5f, 0.5f};
constexpr Vector3 kTexturedPatchOutline{0.7f, 0.7f, 0.7f};
constexpr Vector3 kSelectedIconBox{1.0f, 1.0f, 0.0f};
// An unselected mesh of 0.8 0.8 0.3 gets an outline of 1.04 1.04 0.39, which stands out from its
// own shaded fill.
constexpr float kMeshOutlineBrighten = 1.3f;

void vertex(const Vector3& p) { glVertex3f(p.x, p.y, p.z); }

// Must pass before corner is called, because corner indexes the vertices without a check. A
// triangle that fails is skipped and the rest of the mesh is still drawn.
bool validTriangle(const Mesh& mesh, const MeshTriangle& t) {
    const size_t n = mesh.vertices.size();
    return t.v[0] < n && t.v[1] < n && t.v[2] < n;
}

const Vector3& corner(const Mesh& mesh, const MeshTriangle& t, int k) { return mesh.vertices[t.v[k]].position; }

// The slot bound last in this frame. Binding the same texture again changes nothing, but in a
// context shared with another one the driver still ends its vertex batch for it, so skip it.
constexpr int kNothingBound = -2;
// Shared by every textured drawing in the process, so drawSceneTextured resets it first; a value
// left from another context would make bindTexture skip a bind that is needed.
int lastBoundSlot = kNothingBound;

// Call it outside glBegin and glEnd, where OpenGL does not allow a texture to be bound. Without a
// texture manager the current binding simply stays.
void bindTexture(const ViewShared& shared, int slot) {
    if (shared.texMgr == nullptr || slot == lastBoundSlot) return;
    shared.texMgr->bind(slot);
    lastBoundSlot = slot;
}

// Shared by the flat and textured styles: every triangle again in black with clockwise front
// faces, so only the back sides show.
void drawBlackBackFaces(const Mesh& mesh) {
    // With the winding reversed, triangles facing the viewer count as back faces and are culled,
    // which leaves the far sides. This relies on the cull face being GL_BACK.
    glFrontFace(GL_CW);
    glEnable(GL_CULL_FACE);
    glColor3f(0.0f, 0.0f, 0.0f);
    glBegin(GL_TRIANGLES);
    for (const MeshTriangle& t : mesh.triangles) {
        if (!validTriangle(mesh, t)) continue;
        for (int k = 0; k < 3; ++k) vertex(corner(mesh, t, k));
    }
    glEnd();
    // The winding is lasting state: left at GL_CW, it would make every later filled surface show
    // its wrong side. Culling stays on, as the filled styles need it.
    glFrontFace(GL_CCW);
}

// Outlines over a filled surface: lines with culling off, then filled front faces and culling again.
void drawOutlinesOverFill(const Mesh& mesh, int selectionKind, const Vector3& base) {
    glDisable(GL_CULL_FACE);
    {
        // The inner block ends the sink's life before culling comes back on, so anything its
        // destructor does still happens with culling off.
        ImmediateSink sink;
        drawTriangleOutlines(sink, mesh, selectionKind, base, false);
    }
    glEnable(GL_CULL_FACE);
}

void drawMeshExtras(WireSink& sink, const Mesh& mesh, int selectionKind) {
    if (selectionKind == kSelectVertices) drawVertexPoints(sink, mesh);
    if (selectionKind == kSelectEdges) drawSelectedEdges(sink, mesh);
}

// Vertex points and selected edges outside the wire style, texturing off.
void drawMeshExtrasNow(const Mesh& mesh, int selectionKind) {
    ImmediateSink sink;
    drawMeshExtras(sink, mesh, selectionKind);
}

void drawControlPointsNow(const Patch& patch) {
    ImmediateSink sink;
    drawControlPoints(sink, patch);
}

void drawDirectionArrowNow(const Entity& entity) {
    ImmediateSink sink;
    drawDirectionArrow(sink, entity);
}

void drawWorldAxesNow() {
    glDisable(GL_TEXTURE_2D);
    ImmediateSink sink;
    drawWorldAxes(sink);
}

// ---- lines ----

// Every face as a closed loop, then every face point.
void drawBrushOutlinesInFull(WireSink& sink, const Brush& brush, const Vector3& c) {
    for (const Face& face : brush.faces) sink.loop(face.points.data(), face.points.size(), c);
    for (const Face& face : brush.faces)
        for (const Vector3& p : face.points) sink.point(p, kBrushPointColour);
}

// The same picture: a corner shared by neighbouring faces is drawn again in the same colour with
// only points between, which adds nothing, so each corner goes once. (Shared edges run the other
// way round in the neighbour, which can cover other end pixels, so every edge is drawn.)
void drawBrushOutlinesOnce(WireSink& sink, const Brush& brush, const Vector3& c) {
    // Kept between calls so that clearing it retains the memory and most brushes need no
    // allocation. A box has six faces of four points, so 24 candidates shrink to 8 corners. The
    // search is linear, which suits the few corners of a brush.
    thread_local std::vector<Vector3> corners;
    for (const Face& face : brush.faces) sink.loop(face.points.data(), face.points.size(), c);
    corners.clear();
    for (const Face& face : brush.faces)
        for (const Vector3& p : face.points)
            if (std::find(corners.begin(), corners.end(), p) == corners.end()) corners.push_back(p);
    for (const Vector3& p : corners) sink.point(p, kBrushPointColour);
}

void drawEntityLines(WireSink& sink, const ViewShared& shared, const Entity& entity) {
    const int kind = shared.selectionKind;
    if (isPointEntity(entity)) {
        // Model entities get no box here, but drawDocumentLines still asks for their direction
        // arrow.
        if (isModelEntity(entity)) return;
        const PointEntityLook look = pointEntityLook(entity, shared.entDefs);
        drawBoxOutline(sink, look.boxMin, look.boxMax, pointEntityColour(entity, look.colour, kind));
        return;
    }
    // Options is used without a test, as canDraw has already refused a null one before any entity
    // is drawn.
    const float grid = shared.options->smallgrid;
    for (const Brush& brush : entity.brushes) {
        // The centre cross may reach beyond a small box.
        if (brush.bounds.isEmpty()) sink.endObject();
        else if (!sink.mayShow(brush.bounds.min, brush.bounds.max, grid)) continue;
        const Vector3 c = brushColour(brush, kind);
        if (shared.referenceDrawing) drawBrushOutlinesInFull(sink, brush, c);
        else drawBrushOutlinesOnce(sink, brush, c);
        drawCentreCross(sink, brush.centre, grid, kBrushCrossColour);
    }
    // Meshes and patches are not tested against the view, so the last brush's object is closed
    // before they are drawn.
    sink.endObject();
    for (const Mesh& mesh : entity.meshes) {
        const Vector3 c = meshColour(mesh, kind);
        drawTriangleOutlines(sink, mesh, kind, c, false);
        drawCentreCross(sink, mesh.centre, grid, c);
        drawMeshExtras(sink, mesh, kind);
    }
    for (const Patch& patch : entity.patches) {
        drawTriangleOutlines(sink, patch.mesh, kind, patchColour(patch), true);
        if (kind == kSelectVertices) drawControlPoints(sink, patch);
    }
}

// ---- flat ----

// cache: the brushes' arrays (entity `index` of the document), null to draw them polygon by polygon.
void drawEntityFlat(const ViewShared& shared, const ViewVolume* volume, const Entity& entity,
                    const BrushFaceCache* cache, size_t index) {
    const int kind = shared.selectionKind;
    const Options& options = *shared.options;
    if (isPointEntity(entity)) {
        if (isModelEntity(entity)) return;
        const PointEntityLook look = pointEntityLook(entity, shared.entDefs);
        drawBoxShaded(look.boxMin, look.boxMax, pointEntityColour(entity, look.colour, kind));
        return;
    }
    if (cache != nullptr) {
        // The flat style needs no drawing of its own per brush, so the callback is empty; the
        // textured style passes one.
        cache->drawEntity(index, volume, {});
    } else {
        for (const Brush& brush : entity.brushes) {
            if (volume != nullptr && !volume->mayShow(brush)) continue;
            const Vector3 c = brushColour(brush, kind);
            for (const Face& face : brush.faces) {
                // One colour per face gives the flat look. A selected brush is 1 0 0, so its top
                // face comes out as 0.93 0 0 and a face towards +x as 0.79 0 0.
                setColour(c * shadeFactor(face.normal));
                glBegin(GL_POLYGON);
                for (const Vector3& p : face.points) vertex(p);
                glEnd();
            }
        }
    }
    for (const Mesh& mesh : entity.meshes) {
        const Vector3 c = meshColour(mesh, kind);
        // The offset shifts the fill in depth so that outlines lying in the same plane are not
        // lost in it. It must be off again before the outlines are drawn, or the purpose is
        // defeated for outlines drawn as polygons.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glBegin(GL_TRIANGLES);
        for (const MeshTriangle& t : mesh.triangles) {
            if (!validTriangle(mesh, t)) continue;
            const float shade = shadeFactor(t.normal);
            // A selected triangle replaces the mesh colour but keeps the shade, so its slope can
            // still be read in red.
            if (kind == kSelectTriangles && t.selected) glColor3f(shade, 0.0f, 0.0f);
            else setColour(c * shade);
            for (int k = 0; k < 3; ++k) vertex(corner(mesh, t, k));
        }
        glEnd();
        // Drawn while the offset is still on, so the black sides get the same treatment in depth
        // as the coloured ones.
        if (options.showbackfaces) drawBlackBackFaces(mesh);
        glDisable(GL_POLYGON_OFFSET_FILL);
        if (options.showmeshtris) drawOutlinesOverFill(mesh, kind, c * kMeshOutlineBrighten);
        drawMeshExtrasNow(mesh, kind);
    }
    for (const Patch& patch : entity.patches) {
        const Vector3 c = patchColour(patch);
        const Mesh& mesh = patch.mesh;
        glEnable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_TEXTURE_2D);
        glBegin(GL_TRIANGLES);
        for (const MeshTriangle& t : mesh.triangles) {
            if (!validTriangle(mesh, t)) continue;
            setColour(c * shadeFactor(t.normal));
            for (int k = 0; k < 3; ++k) vertex(corner(mesh, t, k));
        }
        glEnd();
        if (options.showbackfaces) drawBlackBackFaces(mesh);
        glDisable(GL_POLYGON_OFFSET_FILL);
        if (options.showpatchtris) drawOutlinesOverFill(mesh, kind, c);
        if (kind == kSelectVertices) drawControlPointsNow(patch);
    }
}

// ---- textured ----

void drawTextureAxes(const Face& face) {
    // Also keeps the average below from dividing by zero.
    if (face.points.empty()) return;
    Vector3 centre;
    for (const Vector3& p : face.points) centre += p;
    // The axes start half a unit off the face so that they do not fight with it in depth. For a
    // floor whose corners average 0 0 64 and whose normal points up, they start at 0 0 64.5.
    centre = centre / static_cast<float>(face.points.size()) + face.normal * 0.5f;
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_LINES);
    glColor3f(0.0f, 1.0f, 0.0f);
    vertex(centre);
    vertex(centre + face.uAxis * 8.0f);
    glColor3f(0.0f, 0.0f, 1.0f);
    vertex(centre);
    vertex(centre + face.vAxis * 8.0f);
    glEnd();
    // The caller is in the middle of a brush, and its remaining faces need texturing back on.
    glEnable(GL_TEXTURE_2D);
}

void drawTexturedPointEntity(const ViewShared& shared, const Entity& entity) {
    const PointEntityLook look = pointEntityLook(entity, shared.entDefs);
    if (look.iconTexture >= 0 && shared.texMgr != nullptr) {
        glEnable(GL_ALPHA_TEST);
        // White leaves the icon's own colours unchanged under the modulate mode, whatever colour
        // the previous face had set.
        glColor3f(1.0f, 1.0f, 1.0f);
        bindTexture(shared, look.iconTexture);
        // Centred in the class box and as large as the box is high: a box from -8 to 8 around the
        // origin gives size 16.
        drawIconBillboard((look.boxMin + look.boxMax) * 0.5f, look.boxMax.z - look.boxMin.z);
        glDisable(GL_ALPHA_TEST);
    } else {
        glDisable(GL_TEXTURE_2D);
        drawBoxShaded(look.boxMin, look.boxMax, look.colour);
    }
    // Neither the icon nor the shaded box shows the selection by its colour, so a yellow outline
    // does it.
    if (entity.selected) {
        glDisable(GL_TEXTURE_2D);
        ImmediateSink sink;
        drawBoxOutline(sink, look.boxMin, look.boxMax, kSelectedIconBox);
    }
    glEnable(GL_TEXTURE_2D);
}

// Textured triangles of a mesh or a patch tessellation; colour(triangle, shade) sets the colour.
template <typename Colour>
void drawTexturedTriangles(const ViewShared& shared, const Mesh& mesh, int textureSlot, Colour colour) {
    bindTexture(shared, textureSlot);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glBegin(GL_TRIANGLES);
    for (const MeshTriangle& t : mesh.triangles) {
        if (!validTriangle(mesh, t)) continue;
        // Runs between glBegin and glEnd, so the callback may set the colour but must not bind
        // textures or switch state.
        colour(t, shadeFactor(t.normal));
        for (int k = 0; k < 3; ++k) {
            glTexCoord2f(t.st[k].s, t.st[k].t);
            vertex(corner(mesh, t, k));
        }
    }
    glEnd();
    if (shared.options->showbackfaces) {
        glDisable(GL_TEXTURE_2D);
        drawBlackBackFaces(mesh);
        glEnable(GL_TEXTURE_2D);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void drawTexturedMesh(const ViewShared& shared, const Mesh& mesh, bool objectSelected, int kind) {
    drawTexturedTriangles(shared, mesh, mesh.textureSlot, [&](const MeshTriangle& t, float shade) {
        if (objectSelected || (kind == kSelectTriangles && t.selected)) glColor3f(shade, 0.0f, 0.0f);
        else glColor3f(shade, shade, shade);
    });
}

// A face showing its texture axes draws beyond its brush.
bool showsTextureAxes(const Brush& brush) {
    return std::any_of(brush.faces.begin(), brush.faces.end(), [](const Face& f) { return f.selected != 0; });
}

void drawEntityTextured(const ViewShared& shared, const ViewVolume* volume, const Entity& entity,
                        const BrushFaceCache* cache, size_t index) {
    const int kind = shared.selectionKind;
    const Options& options = *shared.options;
    if (isPointEntity(entity)) {
        if (!isModelEntity(entity)) drawTexturedPointEntity(shared, entity);
        return;
    }
    // Texture axes belong to the texture mode alone; in other modes a selected face looks like its
    // neighbours.
    const bool showAxes = shared.workMode == kWorkApplyTexture;
    auto drawBrush = [&](const Brush& brush) {
        const Vector3 tint = texturedBrushTint(brush);
        for (const Face& face : brush.faces) {
            setColour(tint * shadeFactor(face.normal));
            bindTexture(shared, face.textureSlot);
            glBegin(GL_POLYGON);
            const size_t n = face.points.size();
            // A face with fewer coordinates than points is drawn without any, rather than reading
            // past the end of the array.
            const bool haveCoords = face.texCoords.size() >= n;
            for (size_t i = 0; i < n; ++i) {
                if (haveCoords) glTexCoord2f(face.texCoords[i].s, face.texCoords[i].t);
                vertex(face.points[i]);
            }
            glEnd();
            if (showAxes && face.selected) drawTextureAxes(face);
        }
    };
    if (cache != nullptr) {
        cache->drawEntity(index, volume, [&](size_t b) {
            // The cache hands back a brush number within this entity, which is checked before use.
            // This path sends the brush through the same code as drawing without a cache.
            if (b < entity.brushes.size()) drawBrush(entity.brushes[b]);
        });
    } else {
        for (const Brush& brush : entity.brushes)
            if (volume == nullptr || (showAxes && showsTextureAxes(brush)) || volume->mayShow(brush)) drawBrush(brush);
    }
    for (const Mesh& mesh : entity.meshes) {
        drawTexturedMesh(shared, mesh, kind == kSelectObjects && mesh.selected, kind);
        // Outlines and points carry plain colours, so texturing goes off for them and on again for
        // the next mesh.
        glDisable(GL_TEXTURE_2D);
        if (options.showmeshtris) drawOutlinesOverFill(mesh, kind, kTexturedMeshOutline);
        drawMeshExtrasNow(mesh, kind);
        glEnable(GL_TEXTURE_2D);
    }
    for (const Patch& patch : entity.patches) {
        const Mesh& mesh = patch.mesh;
        drawTexturedTriangles(shared, mesh, patch.textureSlot, [&](const MeshTriangle&, float shade) {
            // Dropping green and blue for a selected patch turns a shade of 0.93 into 0.93 0 0
            // instead of grey.
            const float s = patch.selected ? 0.0f : shade;
            glColor3f(shade, s, s);
        });
        glDisable(GL_TEXTURE_2D);
        if (options.showpatchtris) drawOutlinesOverFill(mesh, kind, kTexturedPatchOutline);
        if (kind == kSelectVertices) drawControlPointsNow(patch);
        glEnable(GL_TEXTURE_2D);
    }
}

// The scene functions draw the world axes even when this fails, so a view without a document is
// not blank.
bool canDraw(const ViewShared& shared) { return shared.document != nullptr && shared.options != nullptr; }

// Brushes wholly outside the view are left out unless the drawing must be the plain one.
std::optional<ViewVolume> volumeFor(const ViewShared& shared) {
    // No volume means no culling: the entity functions then receive null and draw every brush.
    if (shared.referenceDrawing) return std::nullopt;
    return ViewVolume::current();
}

// The arrays brought up to the document, or null when the brushes must be drawn plainly.
const BrushFaceCache* cacheFor(const ViewShared& shared, BrushFaceCache* cache, BrushFaceCache::Style style) {
    if (cache == nullptr || shared.referenceDrawing) return nullptr;
    const MapDocument& document = *shared.document;
    // The key holds what the arrays depend on. The work mode enters as a yes or no for the texture
    // mode, so switching between two other modes does not change the key.
    cache->update(document, {&document, document.revision(), document.selectionRevision(),
                             documentLayout(document), style,
                             shared.selectionKind, shared.workMode == kWorkApplyTexture});
    cache->checkProjection();
    return cache;
}

}  // namespace

void drawDocumentLines(const ViewShared& shared, WireSink& sink) {
    if (!canDraw(shared)) return;
    for (const Entity& entity : shared.document->entities) {
        drawEntityLines(sink, shared, entity);
        drawDirectionArrow(sink, entity);
    }
    // Loose vertices belong to the document and not to an entity, so they are drawn once, after
    // the loop.
    if (shared.selectionKind == kSelectVertices) drawVertexPoints(sink, shared.document->looseVertices);
}

void drawSceneWire(const ViewShared& shared, const PerspectiveCamera* cameraMarker, WireSink& sink) {
    drawSceneWire(cameraMarker, sink, [&](WireSink& s) { drawDocumentLines(shared, s); });
}

void drawSceneWire(const PerspectiveCamera* cameraMarker, WireSink& sink,
                   const std::function<void(WireSink&)>& documentLines) {
    glDisable(GL_TEXTURE_2D);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glDisable(GL_CULL_FACE);
    documentLines(sink);
    drawWorldAxes(sink);
    if (cameraMarker != nullptr) drawCameraMarker(sink, *cameraMarker);
    // Lines still held by the sink must go out before the polygon mode returns to fill, or they
    // would be drawn under the wrong state.
    sink.flush();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void drawSceneFlat(const ViewShared& shared, BrushFaceCache* cache) {
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_CULL_FACE);
    if (canDraw(shared)) {
        const std::optional<ViewVolume> volume = volumeFor(shared);
        const BrushFaceCache* arrays = cacheFor(shared, cache, BrushFaceCache::kFlat);
        const std::vector<Entity>& entities = shared.document->entities;
        for (size_t i = 0; i < entities.size(); ++i) {
            // The index must be the entity's place in the document, because the cache finds the
            // arrays by it.
            drawEntityFlat(shared, volume ? &*volume : nullptr, entities[i], arrays, i);
            drawDirectionArrowNow(entities[i]);
        }
        if (shared.selectionKind == kSelectVertices) {
            ImmediateSink sink;
            drawVertexPoints(sink, shared.document->looseVertices);
        }
    }
    glDisable(GL_CULL_FACE);
    drawWorldAxesNow();
}

void drawSceneTextured(const ViewShared& shared, BrushFaceCache* cache) {
    // Other drawing may have bound textures since the last frame, so the remembered slot cannot be
    // relied on.
    lastBoundSlot = kNothingBound;
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Modulate multiplies the texture by the vertex colour, which is how face shading and the
    // selection tint reach a textured surface.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    if (canDraw(shared)) {
        const std::optional<ViewVolume> volume = volumeFor(shared);
        const BrushFaceCache* arrays = cacheFor(shared, cache, BrushFaceCache::kTextured);
        const std::vector<Entity>& entities = shared.document->entities;
        for (size_t i = 0; i < entities.size(); ++i) {
            drawEntityTextured(shared, volume ? &*volume : nullptr, entities[i], arrays, i);
            // The arrow is untextured, while drawEntityTextured expects texturing on at entry,
            // hence the switch around each arrow.
            glDisable(GL_TEXTURE_2D);
            drawDirectionArrowNow(entities[i]);
            glEnable(GL_TEXTURE_2D);
        }
        glDisable(GL_TEXTURE_2D);
        if (shared.selectionKind == kSelectVertices) {
            ImmediateSink sink;
            drawVertexPoints(sink, shared.document->looseVertices);
        }
    }
    // Repeated outside the branch so that texturing also ends off when there was no document to
    // draw.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    drawWorldAxesNow();
}

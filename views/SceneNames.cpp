/*
 * Writes entity class names and mesh names over an orthographic view. Both entry points do nothing
 * without a document; otherwise they set the GL state once, then pass each world point through
 * writeAt, which projects it and draws the text. The GL state is left changed afterwards.
 */
#include <GL/gl.h>

#include "core/MapDocument.h"
#include "resources/Options.h"
#include "views/OrthoView.h"
#include "views/SceneColours.h"
#include "views/SceneDraw.h"

namespace {

constexpr int kNameDrop = 6;  // pixels below the point

void nameSettings() {
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // The colour must be set before the text is placed, because glRasterPos captures the current
    // colour for the bitmaps that follow.
    glColor3f(0.8f, 0.7f, 0.2f);
}

void writeAt(const OrthoView& view, const Vector3& point, const std::string& text) {
    int x = 0, y = 0;
    // Points the view reports as not visible get no text.
    if (view.worldToScreenVisible(point, x, y)) view.drawViewText(x, y + kNameDrop, text);
}

// Centre of the box around the brushes and meshes (patches do not count); the centre of the empty
// box, the world origin, when there are none.
Vector3 objectCentre(const Entity& entity) {
    // With a brush spanning x 0 to 64 and a mesh spanning 128 to 192, the centre's x is 96.
    Bounds box;
    box.reset(Bounds::kFaceEmpty);
    for (const Brush& b : entity.brushes)
        if (!b.bounds.isEmpty()) box.add(b.bounds);
    for (const Mesh& m : entity.meshes)
        if (!m.bounds.isEmpty()) box.add(m.bounds);
    return box.centre();
}

}  // namespace

void drawEntityNames(const OrthoView& view) {
    const ViewShared& shared = view.shared();
    if (shared.document == nullptr) return;
    nameSettings();
    const auto& entities = shared.document->entities;
    for (size_t i = 0; i < entities.size(); ++i) {
        const Entity& entity = entities[i];
        Vector3 at;
        if (isPointEntity(entity)) {
            parseVectorKey(entity, "origin", at);
        } else if (i == 0) {
            // The first entity is left unnamed unless it is a point entity.
            continue;
        } else {
            at = objectCentre(entity);
        }
        // Entities without a classname key get no label.
        if (const std::string* cls = entity.findKey("classname")) writeAt(view, at, *cls);
    }
}

void drawMeshNames(const OrthoView& view) {
    const ViewShared& shared = view.shared();
    if (shared.document == nullptr) return;
    nameSettings();
    for (const Entity& entity : shared.document->entities)
        for (const Mesh& mesh : entity.meshes) writeAt(view, mesh.centre, mesh.name);
}

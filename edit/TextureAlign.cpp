/*
 * Applies, fits, flips and re-projects textures on brush faces, mesh triangles and patches. The
 * selection-wide edits share one walk over the document that chooses faces by brush flag or by
 * face flag. A click instead starts from a pick, turns its indices into pointers and branches on
 * the chosen operation, either writing into the caller's settings or changing the object hit.
 * Where an edit assigns a new texture path, the old slot is released and the new one loaded, so
 * slot and path stay in step.
 */
#include "edit/TextureAlign.h"

#include <functional>

#include "core/TextureResolver.h"
#include "edit/PatchEdit.h"

namespace {
// Face flags are ignored in the SelectedBrushes scope and brush flags in SelectedFaces, where a
// flagged face counts even on an unselected brush. The action works in place and must not add or
// remove faces, brushes or entities while the loops hold references.
void forEachFace(MapDocument& document, FaceScope scope, const std::function<void(Face&)>& action) {
    for (Entity& e : document.entities)
        for (Brush& b : e.brushes) {
            if (scope == FaceScope::SelectedBrushes && !b.selected) continue;
            for (Face& f : b.faces)
                if (scope == FaceScope::SelectedBrushes || f.selected) action(f);
        }
}

// Drops the face's slot and loads the texture its settings now name.
void reloadTexture(Face& face) {
    TextureResolver& r = textureResolver();
    r.release(face.textureSlot);
    face.textureSlot = r.load(face.texture.texturePath);
}

// Gives null for -1, the empty index of a pick, and for an index past the end. The pointer is good
// only until the list is resized.
template <typename T>
T* at(std::vector<T>& list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? &list[static_cast<size_t>(index)] : nullptr;
}

// Every field except the texture itself.
void copyParameters(TextureInfo& destination, const TextureInfo& source) {
    TextureInfo kept = destination;
    // This copies projectionNormal too, so a caller that wants to keep its own saves it first.
    destination = source;
    destination.texturePath = kept.texturePath;
    destination.textureName = kept.textureName;
}

// The caller finds face through brush, so brush is valid whenever face is. A plain click that hits
// no face clears the face selection; with Shift or Ctrl held it changes nothing.
void selectFace(Selection& selection, Brush* brush, Face* face, const Modifiers& modifiers) {
    if (!face) {
        if (!modifiers.shift && !modifiers.ctrl) selection.clearFaces();
        return;
    }
    switch (clickRule(face->selected != 0, modifiers)) {
    case ClickOutcome::Unchanged: break;
    case ClickOutcome::Deselect: face->selected = 0; break;
    case ClickOutcome::Add:
        face->selected = 1;
        brush->faceFlagged = 1;
        break;
    case ClickOutcome::Replace:
        // Clearing comes first, or it would wipe the flag set next.
        selection.clearFaces();
        face->selected = 1;
        brush->faceFlagged = 1;
        break;
    }
}
}  // namespace

void fitSelection(MapDocument& document, FaceScope scope) {
    forEachFace(document, scope, [](Face& f) { f.fitTexture(); });
}

void flipUSelection(MapDocument& document, FaceScope scope) {
    forEachFace(document, scope, [](Face& f) { f.flipU(); });
}

void flipVSelection(MapDocument& document, FaceScope scope) {
    forEachFace(document, scope, [](Face& f) { f.flipV(); });
}

void applyTextureToSelection(MapDocument& document, const TextureInfo& settings, FaceScope scope) {
    forEachFace(document, scope, [&settings](Face& f) {
        const Vector3 projection = f.texture.projectionNormal;
        f.texture = settings;
        f.texture.projectionNormal = projection;
        reloadTexture(f);
        f.projectTexture();
    });
}

void projectTriangleTexture(Mesh& mesh, size_t index, const TextureInfo& settings, TextureOrientation orientation,
                            const Vector3& viewDirection) {
    // Works on a temporary face that borrows the mesh's slot. Only the three texture coordinates
    // go back, so the mesh keeps its texture, and an empty polygon leaves the triangle as it was.
    Face face = mesh.triangleAsPolygon(index);
    if (face.points.empty()) return;
    face.texture = settings;
    face.textureSlot = mesh.textureSlot;
    face.orient(static_cast<int>(orientation), viewDirection);
    face.projectTexture();
    for (int k = 0; k < 3; ++k) mesh.triangles[index].st[k] = face.texCoords[static_cast<size_t>(k)];
}

void applyParametersToPatch(Patch& patch, const TextureInfo& settings, int tessN, int tessM) {
    float W = 0.0f, H = 0.0f;
    patchTextureSize(patch, W, H);
    for (PatchPoint& p : patch.points) {
        // Works on the coordinates already there: s = 1 with scale 2, offset 16 and width 64
        // becomes 1 / 2 + 16 / 64 = 0.75, and a second application gives 0.625.
        if (settings.uScale != 0.0f) p.s = p.s / settings.uScale + settings.uOffset / W;
        if (settings.vScale != 0.0f) p.t = p.t / settings.vScale + settings.vOffset / H;
    }
    patch.tessellate(tessN, tessM);
}

void textureModeClick(Selection& selection, const PickResult& pick, TextureInfo& settings, const TextureClick& click) {
    MapDocument& document = selection.document;
    // A null owner leaves every object pointer below null; then only SelectFace can still act, by
    // clearing the face selection.
    Entity* owner = at(document.entities, pick.owner);
    Brush* brush = owner ? at(owner->brushes, pick.brush) : nullptr;
    Face* face = brush ? at(brush->faces, pick.face) : nullptr;
    Patch* patch = owner ? at(owner->patches, pick.patch) : nullptr;
    Mesh* mesh = owner ? at(owner->meshes, pick.mesh) : nullptr;
    MeshTriangle* triangle = mesh ? at(mesh->triangles, pick.triangle) : nullptr;
    TextureResolver& resolver = textureResolver();

    switch (click.op) {
    case TextureOp::PickTexture:
        if (face) {
            settings.texturePath = face->texture.texturePath;
            settings.textureName = face->texture.textureName;
        }
        break;
    case TextureOp::PickParameters:
        if (face) copyParameters(settings, face->texture);
        break;
    case TextureOp::SelectFace:
        selectFace(selection, brush, face, click.modifiers);
        break;
    case TextureOp::ApplyOrientation:
        if (face) {
            // The slot follows the new texture name, so the face shows what the file will say.
            face->texture = settings;
            reloadTexture(*face);
            face->orient(static_cast<int>(click.orientation), click.viewDirection);
            face->projectTexture();
        } else if (triangle) {
            projectTriangleTexture(*mesh, static_cast<size_t>(pick.triangle), settings, click.orientation, click.viewDirection);
        }
        break;
    case TextureOp::ApplyParameters:
        if (face) {
            const Vector3 projection = face->texture.projectionNormal;
            copyParameters(face->texture, settings);
            face->texture.projectionNormal = projection;
            face->projectTexture();
        } else if (patch) {
            applyParametersToPatch(*patch, settings, selection.settings.patchTessN, selection.settings.patchTessM);
        }
        break;
    case TextureOp::ApplyTexture:
        if (face) {
            face->texture = settings;
            reloadTexture(*face);
            face->projectTexture();
        } else if (patch) {
            resolver.release(patch->textureSlot);
            patch->texturePath = settings.texturePath;
            patch->textureName = settings.textureName;
            patch->textureSlot = resolver.load(patch->texturePath);
        } else if (mesh) {
            // The texture belongs to the mesh, so a hit on one triangle changes the whole mesh.
            resolver.release(mesh->textureSlot);
            mesh->texturePath = settings.texturePath;
            mesh->textureName = settings.textureName;
            mesh->textureSlot = resolver.load(mesh->texturePath);
        }
        break;
    }
}

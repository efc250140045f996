/*
 * Builds new patches and caps and recomputes texture coordinates on the selected ones. Edits to
 * existing patches go through editSelectedPatches, which tessellates a patch again only when its
 * edit returns true. New patches follow a fixed path instead: take the texture, which loads its
 * slot, compute coordinates from that slot's size, tessellate, then join an entity. Messages for
 * the user travel back in the report, except that a degenerate patch is announced on the console.
 */
#include "edit/PatchEdit.h"

#include "core/Console.h"
#include "core/TextureResolver.h"
#include "patch/PatchCaps.h"
#include "patch/PatchPrimitives.h"

namespace {
constexpr int kDefaultTextureSize = 64;
constexpr const char* kUnexpectedError = "Beklenmeyen hata!";
constexpr const char* kBadPatch = "Hatali patch!\r\nCap yapilamadi!";

// Loads the slot as well as the names, because patchTextureSize reads the slot. Call this before
// asking for the size.
void takeTexture(Patch& patch, const std::string& path, const std::string& name) {
    patch.texturePath = path;
    patch.textureName = name;
    patch.textureSlot = textureResolver().load(path);
}

// The outcome of cap texturing one patch, with its console line; true when it was textured.
bool capTextureOne(Patch& patch, CapProjection projection, std::string& message) {
    float w = 0.0f, h = 0.0f;
    patchTextureSize(patch, w, h);
    switch (capTexture(patch, projection, w, h)) {
    case CapTextureOutcome::Done: return true;
    case CapTextureOutcome::NoSpread: consolePrint("Degenerate patch! Can't cap!\n "); break;
    // Replaces any earlier message, so after several patches the report holds the last one set.
    case CapTextureOutcome::Collinear: message = kBadPatch; break;
    case CapTextureOutcome::Refused: break;
    }
    return false;
}
}  // namespace

void patchTextureSize(const Patch& patch, float& width, float& height) {
    int w = 0, h = 0;
    // One bad dimension replaces both, so a 128 x 0 texture counts as 64 x 64 and callers never
    // receive a zero size.
    if (!textureResolver().size(patch.textureSlot, w, h) || w <= 0 || h <= 0) w = h = kDefaultTextureSize;
    width = static_cast<float>(w);
    height = static_cast<float>(h);
}

int editSelectedPatches(Selection& selection, const std::function<bool(Patch&)>& edit) {
    const EditSettings& settings = selection.settings;
    int changed = 0;
    for (Entity& entity : selection.document.entities)
        for (Patch& patch : entity.patches) {
            // The order of the tests keeps edit from running on unselected patches. edit must not
            // add patches to the entity, since that could move the list under this loop.
            if (!patch.selected || !edit(patch)) continue;
            patch.tessellate(settings.patchTessN, settings.patchTessM);
            ++changed;
        }
    return changed;
}

bool createPatchPrimitive(Selection& selection, std::string_view name, const Vector3& cornerA, const Vector3& cornerB,
                          const TextureInfo& texture) {
    const auto shape = patchPrimitiveNamed(name);
    if (!shape) return false;
    Patch patch = buildPatchPrimitive(*shape, cornerA, cornerB);
    patch.colour = randomPatchColour();
    takeTexture(patch, texture.texturePath, texture.textureName);
    float w = 0.0f, h = 0.0f;
    patchTextureSize(patch, w, h);
    naturalTexture(patch, w, h);
    patch.tessellate(selection.settings.patchTessN, selection.settings.patchTessM);
    selection.document.world().addPatch(patch);
    return true;
}

PatchEditReport capSelectedPatches(Selection& selection, int edge) {
    PatchEditReport report;
    for (Entity& entity : selection.document.entities) {
        // Caps join the entity behind its patches; only the patches that were there are capped.
        for (size_t i = 0, count = entity.patches.size(); i < count; ++i) {
            // The source patch is reached by index each time, because addPatch below can move the
            // list and leave a held reference dangling.
            if (!entity.patches[i].selected) continue;
            std::optional<Patch> cap = buildPatchCap(entity.patches[i], edge);
            if (!cap) {
                report.message = kUnexpectedError;
                continue;
            }
            cap->colour = randomPatchColour();
            takeTexture(*cap, entity.patches[i].texturePath, entity.patches[i].textureName);
            // The result is not used: the cap joins the entity and is counted even when it could
            // not be textured.
            capTextureOne(*cap, CapProjection::Automatic, report.message);
            cap->tessellate(selection.settings.patchTessN, selection.settings.patchTessM);
            entity.addPatch(*cap);
            ++report.changed;
        }
    }
    return report;
}

PatchEditReport capTextureSelection(Selection& selection, CapProjection projection) {
    PatchEditReport report;
    report.changed = editSelectedPatches(
        selection, [&](Patch& patch) { return capTextureOne(patch, projection, report.message); });
    return report;
}

int naturalTextureSelection(Selection& selection) {
    return editSelectedPatches(selection, [](Patch& patch) {
        float w = 0.0f, h = 0.0f;
        patchTextureSize(patch, w, h);
        return naturalTexture(patch, w, h);
    });
}

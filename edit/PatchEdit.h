#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "core/TextureInfo.h"
#include "core/Vector3.h"
#include "edit/Selection.h"
#include "patch/PatchTexture.h"

// Patch operations on the selection: every selected patch of every entity in document order, each
// changed patch tessellated again with the selection's densities. The caller redraws.

// What an operation did, and the message for the panel's message line when something went wrong.
struct PatchEditReport {
    int changed = 0;      // patches changed or made
    std::string message;  // empty when there is nothing to say
};

// Width and height of the patch's texture; 64 x 64 while its slot is not valid.
void patchTextureSize(const Patch& patch, float& width, float& height);

// Runs edit on each selected patch; the patches it reports changed are tessellated again.
int editSelectedPatches(Selection& selection, const std::function<bool(Patch&)>& edit);

// A primitive ("planar", "arch", "bevel", "cylinder", any case) between the corners, with the
// texture path and name of the settings (its slot loaded), a random colour and natural texture
// coordinates, appended to the world entity unselected and tessellated. False for an unknown name.
bool createPatchPrimitive(Selection& selection, std::string_view name, const Vector3& cornerA, const Vector3& cornerB,
                          const TextureInfo& texture);

// A cap on the edge (0..3) of each selected patch, appended to that patch's entity unselected, with
// the patch's texture, automatic cap texturing and a random colour. An edge that cannot be capped
// reports "Beklenmeyen hata!" and gets no cap.
PatchEditReport capSelectedPatches(Selection& selection, int edge);

// Cap texturing of each selected patch. A patch whose points all lie together is left alone with a
// console line; one whose points lie on a line is left alone and reported as
// "Hatali patch!\r\nCap yapilamadi!". The other selected patches are textured all the same.
PatchEditReport capTextureSelection(Selection& selection, CapProjection projection);

// Natural texture coordinates of each selected patch.
int naturalTextureSelection(Selection& selection);

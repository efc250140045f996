#pragma once
#include "core/MapDocument.h"
#include "core/TextureInfo.h"
#include "core/Vector3.h"
#include "edit/Selection.h"

// What a click does in the texture work mode ("Desen Uygula").
enum class TextureOp : int {
    PickTexture = 0,       // "Deseni Sec"
    PickParameters = 1,    // "Param. Sec"
    SelectFace = 2,        // "Yuzu Sec"
    ApplyOrientation = 3,  // "Yonunu Ayarla"
    ApplyParameters = 4,   // "Param. Uygula"
    ApplyTexture = 5,      // "Deseni Uygula"
};
// Projection chosen for TextureOp::ApplyOrientation; the values are Face::orient's modes.
enum class TextureOrientation : int { Face = 0, World = 1, View = 2 };

// The faces the selection-wide texture edits work on: every face of every selected brush, or, in
// the texture work mode, every selected face.
enum class FaceScope { SelectedBrushes, SelectedFaces };

void fitSelection(MapDocument& document, FaceScope scope);
void flipUSelection(MapDocument& document, FaceScope scope);
void flipVSelection(MapDocument& document, FaceScope scope);
// Each face takes the settings' texture (a new slot) and parameters but keeps its projection normal.
void applyTextureToSelection(MapDocument& document, const TextureInfo& settings, FaceScope scope);

// The state a texture work mode click depends on, all owned by the shell.
struct TextureClick {
    TextureOp op = TextureOp::SelectFace;
    TextureOrientation orientation = TextureOrientation::Face;
    Vector3 viewDirection;  // of the perspective view, for TextureOrientation::View
    Modifiers modifiers;    // Shift and Ctrl for TextureOp::SelectFace
};

// The click of the texture work mode on the pick (made with every mask bit). The pick operations
// write into settings; the others change the hit face, patch or mesh. A pick whose indices do not
// name an object of the document changes nothing.
void textureModeClick(Selection& selection, const PickResult& pick, TextureInfo& settings, const TextureClick& click);

// Texture coordinates of one mesh triangle, projected like a face with the given settings.
void projectTriangleTexture(Mesh& mesh, size_t index, const TextureInfo& settings, TextureOrientation orientation,
                            const Vector3& viewDirection);
// Scale and offset of the settings applied to a patch's control point coordinates; a zero scale
// leaves its coordinate alone.
void applyParametersToPatch(Patch& patch, const TextureInfo& settings, int tessN, int tessM);

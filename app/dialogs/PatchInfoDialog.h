#pragma once
#include <string>

#include "app/dialogs/InfoTextDialog.h"

struct Patch;
class MapDocument;

inline constexpr int kPatchInfoDialog = 233;

// Shader, triangles and vertices of the tessellation, rows x columns and size of a patch.
std::string patchInfoText(const Patch& patch);

// "Patch Edit" for the first selected patch; without one nothing is shown.
void RunPatchInfoDialog(QWidget* parent, const MapDocument& document);

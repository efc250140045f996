#pragma once
#include <string>

#include "app/dialogs/InfoTextDialog.h"

struct Brush;
class MapDocument;

inline constexpr int kBrushInfoDialog = 232;

// "Num face: %d", one "Face %d: shader: %s" line per face and the size of the brush's bounds.
std::string brushInfoText(const Brush& brush);

// "Brush Edit": the faces and size of the first selected brush (entity order, then brush order);
// without a selected brush nothing is shown.
void RunBrushInfoDialog(QWidget* parent, const MapDocument& document);

#pragma once
#include "core/MapDocument.h"

constexpr int kCompilePatchTessellation = 3;

// For every face in document order: dominant axis, bounds, running face number from 0, group
// visited flag cleared; then every patch is tessellated at 3 x 3. Returns the number of faces.
// The work runs on up to `threads` threads; the result does not depend on their count.
int number_faces(MapDocument& document, unsigned threads = 1);

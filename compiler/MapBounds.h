#pragma once
#include "core/Bounds.h"
#include "core/MapDocument.h"

// Union of the bounds of every brush and every patch of every entity, started from the empty
// map extent (999999.875 / -999999.875), so an empty map keeps that inverted box.
Bounds map_bounds(const MapDocument& document);

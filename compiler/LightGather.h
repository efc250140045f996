#pragma once
#include <vector>
#include "compiler/CompileLog.h"
#include "compiler/LightingWorkspace.h"
#include "core/MapDocument.h"

// Distance beyond which a light of this luma and intensity adds nothing; 0 when the attenuation
// never falls below the threshold.
float light_radius(float luma, float intensity);

// A point light of this colour (0..255 per channel): the colour is stored as YCbCr and as the RGB
// it converts back to.
Light make_point_light(const Vector3& rgb, float intensity, const Vector3& position);

// Point lights ("isik_lamba"), spot lights ("isik_spot") and the samples of light-emitting faces
// (surface "lite R G B I"), entity by entity in document order. Corrected spot values are
// reported on the console; unreadable light faces through log_error.
std::vector<Light> gather_lights(const MapDocument& document, CompileLog& log);

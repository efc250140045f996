#pragma once
#include "core/Vector3.h"

// Colour space of the lighting: lights are added in luma / chroma and written as RGB.
// Both conversions clamp every result channel to 0..255.
Vector3 rgb_to_ycbcr(const Vector3& rgb);   // (R, G, B) -> (Y, Cb, Cr)
Vector3 ycbcr_to_rgb(const Vector3& ycbcr); // (Y, Cb, Cr) -> (R, G, B)

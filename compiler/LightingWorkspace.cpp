/*
 * Sizes, fills and releases the lighting buffers.
 */
#include "compiler/LightingWorkspace.h"

void LightmapGroup::allocate(int wide, int high, uint8_t maskValue) {
    texelsWide = wide;
    texelsHigh = high;
    // texelCount() reads the sides, so they are set first.
    colours.assign(texelCount(), Vector3{});
    mask.assign(texelCount(), maskValue);
}

LightmapPage::LightmapPage()
    : texels(static_cast<size_t>(lighting::kPageSize) * lighting::kPageSize, Vector3{255.0f, 0.0f, 0.0f}) {}

// Assigning a fresh workspace frees the vectors' storage; clear() would keep it.
void free_lighting(LightingWorkspace& workspace) { workspace = LightingWorkspace(); }

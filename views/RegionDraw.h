#pragma once
#include "views/ViewHandles.h"

struct ToolState;

// Texture names of the handle pictures in one view's context (0 where a picture is missing).
struct HandleTextures {
    unsigned int skew = 0, entity = 0, size = 0, centre = 0;
};

// Stipple colours of the region rectangle while dragging, held and showing the selection bounds.
constexpr Vector3 kRegionDraggingColour{0.9f, 0.9f, 0.3f};
constexpr Vector3 kRegionHeldColour{0.3f, 0.9f, 0.9f};
constexpr Vector3 kRegionBoundsColour{0.9f, 0.2f, 0.1f};
// Pen colours of the entity cross and the cut line.
constexpr Vector3 kEntityMarkColour{56.0f / 255.0f, 200.0f / 255.0f, 150.0f / 255.0f};
constexpr Vector3 kCutLineColour{216.0f / 255.0f, 20.0f / 255.0f, 10.0f / 255.0f};
constexpr int kCutTickLength = 32;

// The stippled region rectangle in the view plane, under the view's projection and camera.
// Nothing in the place-entity, texture and cut modes or without a region.
void drawRegionRectangle(const OrthoCamera& camera, const ToolState& state);
// The handles of the work mode over the finished picture, under the pixel projection.
void drawRegionHandles(const OrthoFrame& frame, const ToolState& state, bool handleSkew,
                       const HandleTextures& textures);

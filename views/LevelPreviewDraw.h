#pragma once
#include <cstdint>
#include <vector>

#include "compiler/LevReader.h"
#include "views/Cameras.h"

class TexMgr;

// What one frame of the level preview shows and how.
struct LevelPreviewScene {
    const LevelContents& level;
    const std::vector<int>& materialSlots;   // texture slot per material number
    const std::vector<unsigned>& pageTextures;  // OpenGL texture per lightmap number
    const TexMgr& textures;
    bool lighting = true;   // multiply by the lightmap pages and detail colours
    bool texturing = true;  // material textures; else a fixed colour family
    bool lines = false;     // face outlines and points on top
};

// Draws the frame into the current context over a width x height surface.
void drawLevelPreview(const LevelPreviewScene& scene, const PerspectiveCamera& camera, int width, int height);

// A clamped, mipmapped texture of one 256 x 256 page of R G B bytes in the current context; the
// first row is at lightmap coordinate t = 0. 0 when it could not be made.
unsigned createPageTexture(const std::vector<uint8_t>& page);

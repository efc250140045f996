#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "core/Face.h"
#include "patch/Patch.h"

// What the level preview shows of a LEV file: the "geo" part (faces and patches), the material
// names of the "mat" part and the lightmap pages of the "rad" part. Reading is headless; the
// window loads the textures and writes its page copies.
struct LevelFace {
    Face face;          // points, lightmap number and per-point lightmap or detail colour, texture
    int material = 0;
};

struct LevelPatch {
    Patch patch;        // control points with texture and lightmap coordinates, tessellated
    int material = 0;
};

struct LevelContents {
    static constexpr int kMaxTables = 512;  // materials and pages the preview can hold
    static constexpr int kPageSide = 256;
    static constexpr size_t kPageBytes = size_t{kPageSide} * kPageSide * 3;
    // Patch triangles the preview makes at most (about 80 bytes each with their edges and
    // vertices); patches past it are listed in the log and not drawn.
    static constexpr size_t kMaxPreviewTriangles = 2000000;

    std::vector<LevelFace> faces;
    std::vector<LevelPatch> patches;
    size_t previewTriangles = 0;  // made by the patches' tessellation
    int entityCount = 0;
    bool hasMaterials = false;
    std::vector<std::string> materials;
    bool hasLightmaps = false;
    std::vector<std::vector<uint8_t>> pages;  // R G B bytes, top row first
    // Lines for the application log ("Couldnt find NMaterials:", "reading %d lmaps", ...).
    std::vector<std::string> log;
};

enum class LevReadStatus { Ok, CannotOpen, Corrupt };

struct LevReadResult {
    LevReadStatus status = LevReadStatus::Ok;
    std::string message;  // why the file was refused
    bool ok() const { return status == LevReadStatus::Ok; }
};

// Reads a LEV file. A file whose level data is missing, truncated or malformed, or whose material
// or page section is cut short, is refused (contents left empty); a missing material or page
// section, or one with more entries than the preview holds, is only logged.
LevReadResult read_lev_file(const std::string& path, LevelContents& contents);
// triangleBudget: patch triangles the preview makes at most (tests take a smaller one).
LevReadResult read_lev_text(std::string_view text, LevelContents& contents,
                            size_t triangleBudget = LevelContents::kMaxPreviewTriangles);

// The preview's texture coordinates of a face from the axes, offsets and scales read from the
// file, for a material texture of width x height texels.
void level_texture_coordinates(Face& face, int width, int height);

#pragma once
#include <cstdint>
#include <vector>

#include "mesh/Mesh.h"

// The terrain painter's grey-scale height map: kHeightMapSide x kHeightMapSide bytes, row by row
// with the bottom row of the picture first; 0 lowest, 255 highest.
constexpr int kHeightMapSide = 256;
constexpr int kMaxBrushRadius = 32;
using HeightMap = std::vector<uint8_t>;
HeightMap emptyHeightMap();

// One round brush dab centred on picture column x and row y counted from the top: every pixel
// within radius takes height by the weight opacity (0..100), softened toward the rim when
// antiAliased. Radius 0 paints nothing; radii above kMaxBrushRadius and opacities outside
// 0..100 are refused (false).
bool PaintHeightDab(HeightMap& map, int x, int y, int radius, int opacity, int height, bool antiAliased);

// One octave of value noise with lattice cells of 2^shift pixels, drawn from random.
// Widths and heights must be multiples of the cell size.
void ValueNoiseOctave(std::vector<float>& output, int width, int height, int shift, uint32_t (*random)());
// Fractal value noise over a width x height byte image (octaves of cell size 2 up to width / 4,
// the coarser ones weighted more), scaled so that the highest value becomes 255. The random
// source is seeded with seed.
void FillFractalNoise(std::vector<uint8_t>& image, int width, int height, uint32_t seed);

// 2 x 2 box reduction of a width x height image with channels bytes per pixel into destination.
void HalveImage(const std::vector<uint8_t>& source, int width, int height, int channels,
                std::vector<uint8_t>& destination);

// The grid mesh of an n x n image with the given spacing: vertex (i, j) at (i g, j g, grey level)
// and two triangles per cell; the edge list stays empty. False (mesh left empty) for n outside
// 2..kHeightMapSide, an image of another size or a spacing that is not positive and finite.
bool BuildTerrainMesh(Mesh& mesh, const std::vector<uint8_t>& image, int n, float spacing);

// The painter's "to clipboard" work: the height map halved while its side is above detail, then
// the grid mesh spanning size world units. False for a detail or size the painter does not offer
// (detail 2..256, size 1..65536).
bool terrainMeshFromHeightMap(Mesh& mesh, const HeightMap& map, int detail, int size);

#pragma once
#include <string>

#include "mesh/Terrain.h"

// The terrain painter's height map as a BMP file.

// Reads any BMP the image readers take; colour pictures count by the average of their channels,
// and other sizes are scaled to the painter's side by nearest neighbour. False with a message
// naming the file when it cannot be read; map is then left unchanged.
bool loadHeightMapBmp(const std::string& path, HeightMap& map, std::string& message);
// Writes the map as an 8-bit grey-palette BMP, through a temporary file, so that a failed write
// leaves an earlier file whole. False with a message naming the file when it cannot be written.
bool saveHeightMapBmp(const std::string& path, const HeightMap& map, std::string& message);

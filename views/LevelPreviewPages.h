#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Writes one page of R G B bytes (top row first) as an uncompressed 24-bit TGA laid out like the
// compiler's page images. False when the page has the wrong size or the file cannot be written.
bool writeLevelPageCopy(const std::string& fileName, const std::vector<uint8_t>& page);
// "rad_pack_%d.tga" in directory (empty: the current directory).
std::string levelPageCopyName(const std::string& directory, size_t page);

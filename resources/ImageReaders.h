#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A decoded image: rows bottom row first, no row padding, channels RGB or RGBA.
struct Image {
    std::vector<uint8_t> pixels;
    int width = 0;
    int height = 0;
    int channels = 3;
};

// Largest image side and pixel count the readers accept; bigger headers are refused before any
// pixel memory is taken.
constexpr int kMaxImageSide = 16384;
constexpr long long kMaxImagePixels = 64LL * 1024 * 1024;

// Each reader returns nothing (and logs why) for a missing, malformed, truncated or unsupported file.
// BMP: 24-bit or 8-bit palette, uncompressed; gives RGB.
std::optional<Image> readBmp(const std::string& path);
// TGA: uncompressed true colour, 24 or 32 bits, no id field or colour map; gives RGB or RGBA.
std::optional<Image> readTga(const std::string& path);
// JPEG through libjpeg; gives RGB. A corrupt or truncated file yields nothing, never ends the process.
std::optional<Image> readJpg(const std::string& path);

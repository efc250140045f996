/*
 * Converts between the painter's square height map and a BMP file. Loading samples a picture of
 * any size into a new map and replaces the caller's map only at the end. Saving builds the whole
 * file in memory and then writes it in one call.
 */
#include "app/dialogs/HeightMapBmp.h"

#include <cstdint>

#include "core/MapFile.h"
#include "resources/ImageReaders.h"

namespace {

// Low byte first, as BMP requires, whatever the byte order of the machine: 0x1234 becomes 34 12.
void put16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
}

void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

// Reads side * side bytes from the map without a check of its own, so the caller must have checked
// the size.
std::string greyBmp(const HeightMap& map) {
    constexpr uint32_t side = kHeightMapSide;
    // BMP rows are padded to a multiple of four bytes: a side of 5 would give (5 + 3) / 4 * 4 = 8.
    constexpr uint32_t rowBytes = (side + 3) / 4 * 4;
    // File header, info header and 256 palette entries of four bytes: the pixels start at byte
    // 1078.
    constexpr uint32_t pixelOffset = 14 + 40 + 256 * 4;
    constexpr uint32_t pixelBytes = rowBytes * side;
    std::string out;
    out.reserve(pixelOffset + pixelBytes);
    out += "BM";
    put32(out, pixelOffset + pixelBytes);
    put32(out, 0);
    put32(out, pixelOffset);
    put32(out, 40);
    put32(out, side);
    put32(out, side);  // positive: bottom row first, as the map is stored
    put16(out, 1);
    put16(out, 8);
    put32(out, 0);  // uncompressed
    put32(out, pixelBytes);
    put32(out, 2835);  // 72 dpi
    put32(out, 2835);
    put32(out, 256);
    put32(out, 0);
    // Entry n is the grey n, n, n, so a height byte can serve directly as its palette index.
    for (uint32_t grey = 0; grey < 256; ++grey) {
        for (int channel = 0; channel < 3; ++channel) out.push_back(static_cast<char>(grey));
        out.push_back(0);
    }
    for (uint32_t row = 0; row < side; ++row) {
        out.append(reinterpret_cast<const char*>(&map[row * side]), side);
        out.append(rowBytes - side, '\0');
    }
    return out;
}

}  // namespace

bool loadHeightMapBmp(const std::string& path, HeightMap& map, std::string& message) {
    const std::optional<Image> image = readBmp(path);
    if (!image || image->width <= 0 || image->height <= 0 || image->channels <= 0) {
        message = "BMP okunamadi: " + path;
        return false;
    }
    const size_t channels = static_cast<size_t>(image->channels);
    HeightMap result(static_cast<size_t>(kHeightMapSide) * kHeightMapSide);
    for (int row = 0; row < kHeightMapSide; ++row) {
        // Multiplying before dividing keeps the fraction until the end. If the source has half as
        // many rows as the map, map rows 0 and 1 both read source row 0. As row stays below the
        // side, the result stays below the image height.
        const size_t sourceRow = static_cast<size_t>(row) * static_cast<size_t>(image->height) / kHeightMapSide;
        for (int column = 0; column < kHeightMapSide; ++column) {
            const size_t sourceColumn = static_cast<size_t>(column) * static_cast<size_t>(image->width) / kHeightMapSide;
            const uint8_t* pixel = &image->pixels[(sourceRow * static_cast<size_t>(image->width) + sourceColumn) * channels];
            // Colour channels only: an alpha channel says nothing about height.
            const size_t colours = channels >= 3 ? 3 : channels;
            unsigned sum = 0;
            for (size_t c = 0; c < colours; ++c) sum += pixel[c];
            // Adding half the divisor rounds to the nearest value: a sum of 5 over three channels
            // gives (5 + 1) / 3 = 2.
            result[static_cast<size_t>(row) * kHeightMapSide + column] =
                static_cast<uint8_t>((sum + colours / 2) / colours);
        }
    }
    map = std::move(result);
    return true;
}

bool saveHeightMapBmp(const std::string& path, const HeightMap& map, std::string& message) {
    // The size test must come first, because greyBmp relies on it.
    if (map.size() != static_cast<size_t>(kHeightMapSide) * kHeightMapSide || !writeFileAtomically(path, greyBmp(map))) {
        message = "BMP yazilamadi: " + path;
        return false;
    }
    return true;
}

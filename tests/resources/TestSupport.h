/*
 * Helpers for the resource tests: they write fixture files, build small TGA images in memory and
 * steer the resource log. The log has a single sink that the silencer and the capture class both
 * replace. A capture ends by installing the silent sink, not the one that was active before, so
 * captures should not be nested.
 */
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resources/ResourceLog.h"
#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"

using TempDir = testsupport::TempFolder;

// Creates the parent folders first, because an ofstream does not. Binary mode keeps line feeds and
// image bytes from being translated on platforms that do so.
inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Goes through the byte writer so that "\n" and "\r\n" in a test text reach the file exactly as
// given.
inline void writeText(const std::string& path, const std::string& text) {
    writeBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

inline constexpr auto& readText = testsupport::readFile;

// Tests keep the resource log off the console unless they capture it.
inline void silenceResourceLog() {
    setResourceLogSink([](const std::string&) {});
}

// Collects the resource log while alive.
class LogCapture {
public:
    // The sink holds a pointer to this object, so a capture must stay where it was created while
    // it is installed.
    LogCapture() {
        setResourceLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    // Runs before the member list is destroyed, so no log line can reach a dead vector.
    ~LogCapture() { silenceResourceLog(); }
    // The text must lie within one logged line; a match across two lines is not found.
    bool contains(const std::string& text) const {
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

// An uncompressed true-colour TGA; pixels are given in file order (B, G, R[, A]).
inline std::vector<uint8_t> tgaFile(int width, int height, int bits, const std::vector<uint8_t>& pixels) {
    // The first 12 header bytes: no image id, no colour map, type 2 for uncompressed true colour,
    // and an origin of zero.
    std::vector<uint8_t> f = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Sizes are stored low byte first in 16 bits: a width of 1024 becomes 0, 4.
    f.push_back(static_cast<uint8_t>(width & 255));
    f.push_back(static_cast<uint8_t>(width >> 8));
    f.push_back(static_cast<uint8_t>(height & 255));
    f.push_back(static_cast<uint8_t>(height >> 8));
    f.push_back(static_cast<uint8_t>(bits));
    // A zero descriptor means that rows run from the bottom up.
    f.push_back(0);
    f.insert(f.end(), pixels.begin(), pixels.end());
    return f;
}

// A w x h 24-bit TGA of one colour (r, g, b).
inline std::vector<uint8_t> solidTga(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(width * height * 3));
    for (int i = 0; i < width * height; ++i) {
        pixels.push_back(b);
        pixels.push_back(g);
        pixels.push_back(r);
    }
    return tgaFile(width, height, 24, pixels);
}

inline std::string sourcePath(const std::string& relative) { return std::string(DIVUDIRE_SOURCE_DIR) + "/" + relative; }

#pragma once
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

class Options;

// Decoded images kept under the byte budget of the option texcache, keyed by the upper-cased path.
// Pixels are three bytes per pixel in blue, green, red order, bottom row first.
class ImageCache {
public:
    static constexpr int kEntryCount = 2000;

    struct View {
        const uint8_t* pixels;
        int width;
        int height;
    };

    explicit ImageCache(const Options& options);

    // The cached image, decoding it on a miss (.JPG, .TGA, .BMP by the path); nothing when the file
    // cannot be read or every entry is in use.
    std::optional<View> get(const std::string& path);
    void evict(int index);
    void flush();
    long long usedBytes() const { return usedBytes_; }
    int usedEntries() const { return static_cast<int>(byPath_.size()); }
    bool contains(const std::string& path) const;

private:
    struct Entry {
        std::string path;
        std::vector<uint8_t> pixels;
        int width = 0, height = 0;
        bool used = false;
    };

    const Options& options_;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, int> byPath_;
    long long usedBytes_ = 0;
    std::minstd_rand random_;
};

// Size an image is drawn at in a box: shrunk to fit, never enlarged, in integer arithmetic.
struct FittedSize {
    int width;
    int height;
};
FittedSize fitImage(int width, int height, int boxWidth, int boxHeight);

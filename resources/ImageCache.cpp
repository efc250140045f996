/*
 * Serves decoded images by path from a fixed table of entries, so a repeated request costs one map
 * lookup. On a miss, random entries are evicted until the byte count is within the budget, then
 * the first unused entry receives the decoded file. The table, the path map and the byte count
 * describe the same set of images, so they have to change together. A separate function computes
 * the size at which an image fits a box.
 */
#include "resources/ImageCache.h"

#include <chrono>

#include "resources/AsciiCase.h"
#include "resources/ImageReaders.h"
#include "resources/Options.h"

namespace {

std::optional<Image> readByPath(const std::string& path, const std::string& key) {
    if (key.find(".JPG") != std::string::npos) return readJpg(path);
    if (key.find(".TGA") != std::string::npos) return readTga(path);
    if (key.find(".BMP") != std::string::npos) return readBmp(path);
    return std::nullopt;
}

}  // namespace

// The table gets its full size here and is not resized later, so the indexes in byPath_ stay
// valid. options is kept by reference and must outlive the cache.
ImageCache::ImageCache(const Options& options) : options_(options), entries_(kEntryCount) {}

bool ImageCache::contains(const std::string& path) const { return byPath_.count(upperCase(path)) != 0; }

// The View points into the entry's own buffer, so it holds only until that entry is evicted, which
// a later miss can do.
std::optional<ImageCache::View> ImageCache::get(const std::string& path) {
    std::string key = upperCase(path);
    auto hit = byPath_.find(key);
    if (hit != byPath_.end()) {
        const Entry& e = entries_[static_cast<size_t>(hit->second)];
        return View{e.pixels.data(), e.width, e.height};
    }

    auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    random_.seed(static_cast<std::minstd_rand::result_type>(ticks.count()));
    std::uniform_int_distribution<int> anyEntry(0, kEntryCount - 1);
    // usedBytes_ > 0 ends the loop once the cache is empty, whatever the budget says.
    while (usedBytes_ > options_.texcache && usedBytes_ > 0) evict(anyEntry(random_));

    // Eviction ran before the new size was known, so this image may lift usedBytes_ above the
    // budget until the next miss.
    size_t slot = 0;
    while (slot < entries_.size() && entries_[slot].used) ++slot;
    if (slot == entries_.size()) return std::nullopt;

    // The file is opened by the path as given (file names are case-sensitive here); the key is
    // upper case so that differently written paths share one entry.
    std::optional<Image> image = readByPath(path, key);
    if (!image) return std::nullopt;
    Entry& e = entries_[slot];
    e.width = image->width;
    e.height = image->height;
    size_t pixels = static_cast<size_t>(e.width) * static_cast<size_t>(e.height);
    e.pixels.resize(pixels * 3);
    const uint8_t* src = image->pixels.data();
    // The step is the source's channel count, so a fourth byte is skipped while red and blue trade
    // places.
    const size_t step = static_cast<size_t>(image->channels);
    for (size_t i = 0; i < pixels; ++i, src += step) {
        e.pixels[i * 3 + 0] = src[2];
        e.pixels[i * 3 + 1] = src[1];
        e.pixels[i * 3 + 2] = src[0];
    }
    e.path = key;
    e.used = true;
    usedBytes_ += static_cast<long long>(e.pixels.size());
    byPath_.emplace(key, static_cast<int>(slot));
    return View{e.pixels.data(), e.width, e.height};
}

void ImageCache::evict(int index) {
    if (index < 0 || index >= kEntryCount) return;
    Entry& e = entries_[static_cast<size_t>(index)];
    if (!e.used) return;
    // The size and the path are needed for the bookkeeping, so both are used before the entry is
    // reset.
    usedBytes_ -= static_cast<long long>(e.pixels.size());
    byPath_.erase(e.path);
    e = Entry{};
}

void ImageCache::flush() {
    for (int i = 0; i < kEntryCount; ++i) evict(i);
}

FittedSize fitImage(int width, int height, int boxWidth, int boxHeight) {
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) return {0, 0};
    bool tooWide = width > boxWidth, tooTall = height > boxHeight;
    if (!tooWide && !tooTall) return {width, height};
    if (tooTall && !tooWide) return {static_cast<int>(static_cast<long long>(width) * boxHeight / height), boxHeight};
    if (tooWide && !tooTall) return {boxWidth, static_cast<int>(static_cast<long long>(height) * boxWidth / width)};
    // Too big both ways: the tighter side decides, so the image keeps its shape in any box (in a
    // square box this is the wider-than-tall test).
    if (static_cast<long long>(width) * boxHeight > static_cast<long long>(height) * boxWidth)
        return {boxWidth, static_cast<int>(static_cast<long long>(height) * boxWidth / width)};
    // Example: 800x600 in a 400x200 box compares 800*200 = 160000 with 600*400 = 240000, so height
    // decides and the result is 266x200.
    return {static_cast<int>(static_cast<long long>(width) * boxHeight / height), boxHeight};
}

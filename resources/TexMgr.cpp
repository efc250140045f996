/*
 * Gives out integer handles for textures held in a fixed table of slots. load shares one slot
 * among requests for the same path, found through sharedByPath_, and counts the references;
 * release frees the slot when the count reaches zero. loadDirect gives each successful call its
 * own slot outside that map. Both pass their pixels through fillSlot to the TextureGpu for upload.
 * Images that load could not get are remembered in missing_ until reportMissing logs the totals
 * and clears them.
 */
#include "resources/TexMgr.h"

#include <algorithm>

#include "resources/AsciiCase.h"
#include "resources/ImageCache.h"
#include "resources/ImageReaders.h"
#include "resources/Options.h"
#include "resources/ResourceLog.h"

namespace {

const char* const kDumpRule = "=====================================";

bool validHandle(int handle) { return handle >= 0 && handle < TexMgr::kSlotLimit; }

std::string withSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

}  // namespace

// A null gpu is replaced by nullGpu_, here and in setGpu, so the other methods call gpu_ without a
// check. slots_ gets its full size at once, which makes each handle below kSlotLimit a valid
// index.
TexMgr::TexMgr(const Options& options, ImageCache& cache, TextureGpu* gpu)
    : options_(options), cache_(cache), gpu_(gpu ? gpu : &nullGpu_), slots_(kSlotLimit) {}

TexMgr::~TexMgr() = default;

void TexMgr::setGpu(TextureGpu* gpu) { gpu_ = gpu ? gpu : &nullGpu_; }

std::vector<uint8_t> TexMgr::checkerImage() {
    std::vector<uint8_t> image(static_cast<size_t>(kDefaultSize * kDefaultSize * 3));
    for (int row = 0; row < kDefaultSize; ++row)
        for (int column = 0; column < kDefaultSize; ++column) {
            // The pattern repeats every 16 pixels: rows 8 to 15 are white in columns 0 to 7, and
            // the rest is black.
            uint8_t v = ((row & 8) != 0 && (column & 8) == 0) ? 255 : 0;
            size_t at = static_cast<size_t>((row * kDefaultSize + column) * 3);
            image[at] = image[at + 1] = image[at + 2] = v;
        }
    return image;
}

// Different spellings of one path must give one key: with basepath "data", "Textures\a.tga" and
// "textures/A.TGA" both become "DATA/TEXTURES/A.TGA". The key includes basepath, so the same
// relative path under another base is a separate texture.
std::string TexMgr::fullPathKey(const std::string& relativePath) const {
    std::string key;
    key.reserve(options_.basepath.size() + 1 + relativePath.size());
    for (std::string_view part : {std::string_view(options_.basepath), std::string_view("/"),
                                  std::string_view(relativePath)})
        for (char c : part) key += c == '\\' ? '/' : upperAscii(c);
    return key;
}

int TexMgr::firstFreeSlot() const {
    for (int i = 0; i < kSlotLimit; ++i)
        if (!slots_[static_cast<size_t>(i)].used) return i;
    return -1;
}

uint32_t TexMgr::createTexture(const uint8_t* pixels, int width, int height, int channels) {
    gpu_->makeCurrent();
    return gpu_->upload(pixels, width, height, channels);
}

void TexMgr::fillSlot(int handle, const std::string& path, bool direct, const uint8_t* pixels, int width, int height,
                      int channels) {
    Slot& s = slots_[static_cast<size_t>(handle)];
    s.path = path;
    s.width = width;
    s.height = height;
    s.used = true;
    s.refCount = 1;
    s.direct = direct;
    s.texture = createTexture(pixels, width, height, channels);
}

int TexMgr::load(const std::string& relativePath) {
    std::string key = fullPathKey(relativePath);
    // Looked up before a free slot is sought, so a texture already loaded can still be shared when
    // the table is full.
    auto shared = sharedByPath_.find(key);
    if (shared != sharedByPath_.end()) {
        ++slots_[static_cast<size_t>(shared->second)].refCount;
        return shared->second;
    }
    int handle = firstFreeSlot();
    if (handle < 0) return -1;
    // The cache is asked with the path in its own letter case, which matters on case-sensitive
    // file systems; the upper-case key serves only for sharing.
    std::string full = withSlashes(options_.basepath + "/" + relativePath);
    // A map names a missing texture on every face that uses it: one line for it is enough.
    if (auto known = missing_.find(full); known != missing_.end()) {
        ++known->second;
        return -1;
    }
    std::optional<ImageCache::View> image = cache_.get(full);
    if (!image) {
        resourceLog("TEXMGR: File not found [%s]", full.c_str());
        missing_.emplace(full, 1);
        return -1;
    }
    // The cache keeps blue, green, red; the texture is made from red, green, blue.
    size_t bytes = static_cast<size_t>(image->width) * static_cast<size_t>(image->height) * 3;
    // The swap works on a copy so that the cache's own pixels keep their order.
    std::vector<uint8_t> rgb(image->pixels, image->pixels + bytes);
    for (size_t i = 0; i < bytes; i += 3) std::swap(rgb[i], rgb[i + 2]);
    fillSlot(handle, key, false, rgb.data(), image->width, image->height, 3);
    sharedByPath_.emplace(key, handle);
    return handle;
}

int TexMgr::loadDirect(const std::string& fullPath) {
    int handle = firstFreeSlot();
    if (handle < 0) return -1;
    std::optional<Image> image = readTga(fullPath);
    if (!image) {
        resourceLog("Loading TGA failed: [%s]", fullPath.c_str());
        return -1;
    }
    // The path is not entered in sharedByPath_, so loading the same file twice gives two handles
    // and two textures.
    fillSlot(handle, fullPath, true, image->pixels.data(), image->width, image->height, image->channels);
    return handle;
}

int TexMgr::reportMissing() {
    const int files = static_cast<int>(missing_.size());
    if (files == 0) return 0;
    long requests = 0;
    for (const auto& entry : missing_) requests += entry.second;
    resourceLog("TEXMGR: %d textures not found, asked for %ld times", files, requests);
    // Forgetting the names also lets the next load ask the cache for them again.
    missing_.clear();
    return files;
}

void TexMgr::freeSlot(int handle) {
    Slot& s = slots_[static_cast<size_t>(handle)];
    gpu_->destroy(s.texture);
    // Must come before the reset below, since s.path is the map key. Direct slots were never
    // entered.
    if (!s.direct) sharedByPath_.erase(s.path);
    // The slot is free again and firstFreeSlot may give the same handle to another texture, so a
    // caller must drop its handle after the last release.
    s = Slot{};
}

void TexMgr::release(int handle) {
    if (!isUsed(handle)) return;
    if (--slots_[static_cast<size_t>(handle)].refCount <= 0) freeSlot(handle);
}

// Frees shared textures whatever their reference count and leaves those from loadDirect in place.
void TexMgr::releaseAll() {
    for (int i = 0; i < kSlotLimit; ++i) {
        const Slot& s = slots_[static_cast<size_t>(i)];
        if (s.used && !s.direct) freeSlot(i);
    }
}

void TexMgr::bind(int handle) const {
    // -1, which the load methods return on failure, selects the default texture; other handles out
    // of range leave the binding unchanged.
    if (handle == -1) gpu_->bind(defaultTexture_);
    else if (validHandle(handle)) gpu_->bind(slots_[static_cast<size_t>(handle)].texture);
}

// A failed load's -1 reports the size of the default texture, matching what bind selects for it.
int TexMgr::width(int handle) const { return validHandle(handle) ? slots_[static_cast<size_t>(handle)].width : kDefaultSize; }

int TexMgr::height(int handle) const {
    return validHandle(handle) ? slots_[static_cast<size_t>(handle)].height : kDefaultSize;
}

int TexMgr::refCount(int handle) const {
    if (!isUsed(handle) || slots_[static_cast<size_t>(handle)].direct) return -1;
    return slots_[static_cast<size_t>(handle)].refCount;
}

const std::string* TexMgr::path(int handle) const {
    return isUsed(handle) ? &slots_[static_cast<size_t>(handle)].path : nullptr;
}

bool TexMgr::isUsed(int handle) const { return validHandle(handle) && slots_[static_cast<size_t>(handle)].used; }

void TexMgr::createDefault() {
    std::vector<uint8_t> checker = checkerImage();
    defaultTexture_ = createTexture(checker.data(), kDefaultSize, kDefaultSize, 3);
}

int TexMgr::dump() const {
    resourceLog("%s", kDumpRule);
    resourceLog("MatMgr: position requested: ");
    resourceLog("%s", kDumpRule);
    int listed = 0;
    for (const Slot& s : slots_) {
        if (!s.used || s.direct) continue;
        resourceLog("%s: %d", s.path.c_str(), s.refCount);
        ++listed;
    }
    resourceLog("%s", kDumpRule);
    resourceLog("Done");
    resourceLog("%s", kDumpRule);
    return listed;
}

#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>
#include "resources/TextureGpu.h"

class ImageCache;
class Options;

// Reference-counted textures, one slot per distinct path, and the checkerboard default texture.
// A handle is a slot index 0 to 499; -1 means none and selects the default texture.
class TexMgr {
public:
    static constexpr int kSlotLimit = 500;
    static constexpr int kDefaultSize = 64;

    struct Slot {
        int width = 0, height = 0;
        int refCount = 0;
        uint32_t texture = 0;
        std::string path;  // full path, slashes, upper case (as given for direct slots)
        bool used = false;
        bool direct = false;  // loaded by loadDirect: not shared, not a material
    };

    // The options give basepath; gpu may be null (no drawing). All are kept by reference.
    TexMgr(const Options& options, ImageCache& cache, TextureGpu* gpu = nullptr);
    ~TexMgr();
    TexMgr(const TexMgr&) = delete;
    TexMgr& operator=(const TexMgr&) = delete;

    // Replaces the GPU side (null: no drawing); existing textures are not moved.
    void setGpu(TextureGpu* gpu);

    // Texture path relative to basepath; shares a slot with an equal path. -1 when it cannot load:
    // a missing file is logged the first time it is asked for, then only counted, until
    // reportMissing.
    int load(const std::string& relativePath);
    // At the end of a load: one line with how many missing files were asked for how many times
    // (none when nothing was missing); then they are looked for afresh. Returns the files' count.
    int reportMissing();
    // A TGA file by its full path into an unshared slot (entity icons).
    int loadDirect(const std::string& fullPath);
    void release(int handle);
    // Frees every slot that is not direct.
    void releaseAll();
    void bind(int handle) const;
    // 64 for a handle outside 0 to 499.
    int width(int handle) const;
    int height(int handle) const;
    // refCount of a used, non-direct slot, else -1.
    int refCount(int handle) const;
    // Path of a used slot, else null.
    const std::string* path(int handle) const;
    bool isUsed(int handle) const;
    void createDefault();
    // Logs every used non-direct slot with its count; returns how many were listed.
    int dump() const;

    // The 64 x 64 RGB default image: white where bit 3 of the row is set and bit 3 of the column clear.
    static std::vector<uint8_t> checkerImage();
    // basepath "/" path, backslashes turned to slashes, upper case: the slot key of load.
    std::string fullPathKey(const std::string& relativePath) const;

private:
    int firstFreeSlot() const;
    uint32_t createTexture(const uint8_t* pixels, int width, int height, int channels);
    void fillSlot(int handle, const std::string& path, bool direct, const uint8_t* pixels, int width, int height,
                  int channels);
    void freeSlot(int handle);

    const Options& options_;
    ImageCache& cache_;
    NullTextureGpu nullGpu_;
    TextureGpu* gpu_;
    uint32_t defaultTexture_ = 0;
    std::vector<Slot> slots_;
    std::unordered_map<std::string, int> sharedByPath_;
    std::unordered_map<std::string, int> missing_;  // full path -> times asked for
};

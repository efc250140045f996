#pragma once
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>
#include "resources/TextureGpu.h"

// The texture manager's GPU side in one view's OpenGL context. Texture names handed out are this
// object's own; each maps to an OpenGL texture. Images that arrive before the context exists are
// kept and uploaded once it does (at the latest when first bound while painting).
class GlTextureBackend final : public TextureGpu {
public:
    // makeContextCurrent makes the owning context current and tells whether it exists.
    explicit GlTextureBackend(std::function<bool()> makeContextCurrent);
    ~GlTextureBackend() override;

    void makeCurrent() override;
    uint32_t upload(const uint8_t* pixels, int width, int height, int channels) override;
    void destroy(uint32_t texture) override;
    void bind(uint32_t texture) override;

    // The context now exists and is current: upload what waited.
    void contextReady();
    // The context is going away and is current: delete every OpenGL texture, keep nothing.
    void contextLost();
    // OpenGL name behind a texture name, 0 while none exists.
    unsigned int glName(uint32_t texture) const;

private:
    struct Entry {
        unsigned int name = 0;
        std::vector<uint8_t> pending;  // pixels waiting for the context
        int width = 0, height = 0, channels = 3;
    };
    void uploadPending(Entry& entry);

    std::function<bool()> makeContextCurrent_;
    bool current_ = false;  // the last makeCurrent succeeded
    std::unordered_map<uint32_t, Entry> entries_;
    uint32_t lastName_ = 0;
};

// Creates a mipmapped texture (repeat wrapping, linear-mipmap-nearest minification, linear
// magnification) from rows-bottom-first pixels of 3 or 4 channels in the current context.
unsigned int createMipmappedTexture(const uint8_t* pixels, int width, int height, int channels);

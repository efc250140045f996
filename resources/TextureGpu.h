#pragma once
#include <cstdint>

// What the texture manager needs of the graphics library. The OpenGL implementation lives with the
// views; NullTextureGpu serves the compiler, the command line and the tests.
class TextureGpu {
public:
    virtual ~TextureGpu() = default;
    // Makes the owning window's rendering context current; called before every texture creation.
    virtual void makeCurrent() = 0;
    // Creates a texture (wrap repeat on S and T, minification linear-mipmap-nearest, magnification
    // linear) with mipmaps built from the pixels: rows bottom first, channels 3 (RGB) or 4 (RGBA).
    // Returns the texture name; 0 when none could be made.
    virtual uint32_t upload(const uint8_t* pixels, int width, int height, int channels) = 0;
    virtual void destroy(uint32_t texture) = 0;
    virtual void bind(uint32_t texture) = 0;
};

// Hands out increasing texture names and draws nothing.
class NullTextureGpu final : public TextureGpu {
public:
    void makeCurrent() override {}
    uint32_t upload(const uint8_t*, int, int, int) override { return ++last_; }
    void destroy(uint32_t) override {}
    void bind(uint32_t) override {}

private:
    uint32_t last_ = 0;
};

#pragma once
#include <string>

// How the document reaches the shader manager and the texture manager without depending on them.
class TextureResolver {
public:
    virtual ~TextureResolver() = default;
    // Image path for a texture name (the name itself when unknown).
    virtual std::string pathFor(const std::string& name) = 0;
    // Loads the image into a slot; -1 when it cannot be loaded.
    virtual int load(const std::string& path) = 0;
    virtual void release(int slot) = 0;
    // Size of a loaded slot; false for an invalid slot.
    virtual bool size(int slot, int& width, int& height) const = 0;
};

// The resolver the document and the texture projection use. Never null: without one set, names
// resolve to themselves, nothing loads and every texture is 64 x 64.
TextureResolver& textureResolver();
// Installs a resolver (nullptr restores the default). The caller keeps ownership.
void setTextureResolver(TextureResolver* resolver);

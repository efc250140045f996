#pragma once
#include "core/TextureResolver.h"

class TexDir;
class TexMgr;

// Serves the map document's texture needs from the shader directory and a texture manager.
// Install it with setTextureResolver; both objects are kept by reference.
class DocumentTextures final : public TextureResolver {
public:
    DocumentTextures(const TexDir& directory, TexMgr& textures) : directory_(directory), textures_(textures) {}

    // The shader's image path, or the name itself when no shader has that name.
    std::string pathFor(const std::string& name) override;
    int load(const std::string& path) override;
    void release(int slot) override;
    bool size(int slot, int& width, int& height) const override;

private:
    const TexDir& directory_;
    TexMgr& textures_;
};

/*
 * Answers texture requests by looking names up in the shader directory and handing slot work on to
 * the texture manager.
 */
#include "resources/DocumentTextures.h"

#include "resources/TexDir.h"
#include "resources/TexMgr.h"

std::string DocumentTextures::pathFor(const std::string& name) {
    std::string path;
    if (!directory_.find(std::nullopt, name, path)) return name;
    return path;
}

int DocumentTextures::load(const std::string& path) { return textures_.load(path); }

void DocumentTextures::release(int slot) { textures_.release(slot); }

bool DocumentTextures::size(int slot, int& width, int& height) const {
    // An unused slot leaves width and height as they were.
    if (!textures_.isUsed(slot)) return false;
    width = textures_.width(slot);
    height = textures_.height(slot);
    return true;
}

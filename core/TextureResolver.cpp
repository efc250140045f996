/*
 * Holds the active resolver as a bare pointer that starts at, and falls back to, a do-nothing
 * default; an installed resolver must therefore outlive its use.
 */
#include "core/TextureResolver.h"

namespace {
class NullResolver final : public TextureResolver {
public:
    std::string pathFor(const std::string& name) override { return name; }
    int load(const std::string&) override { return -1; }
    void release(int) override {}
    bool size(int, int&, int&) const override { return false; }
};

NullResolver nullResolver;
TextureResolver* active = &nullResolver;
}  // namespace

TextureResolver& textureResolver() { return *active; }
void setTextureResolver(TextureResolver* resolver) { active = resolver ? resolver : &nullResolver; }

/*
 * Gives the brush tools their shared steps: handing texture slots back and loading them again,
 * marking selected brushes as detail, and asking for a size.
 */
#include "edit/BrushTools.h"

#include <charconv>
#include <string>
#include <vector>

#include "core/TextureResolver.h"
#include "edit/Prompt.h"

void releaseFaceTextures(Brush& brush) {
    TextureResolver& r = textureResolver();
    for (Face& f : brush.faces) {
        r.release(f.textureSlot);
        // The slot now belongs to the resolver again, so the face must not go on naming it.
        f.textureSlot = -1;
    }
}

void resolveFaceTextures(Brush& brush) {
    TextureResolver& r = textureResolver();
    for (Face& f : brush.faces) {
        f.textureSlot = r.load(f.texture.texturePath);
        // The projection divides by the size of the loaded image, so the slot has to be set first.
        f.projectTexture();
    }
}

void setDetailSelection(MapDocument& document, bool on) {
    for (Entity& e : document.entities)
        for (Brush& b : e.brushes)
            if (b.selected) b.setDetail(on);
}

std::optional<int> askCutSize(Prompt& prompt, const char* label) {
    static const std::vector<std::string> kSizes = {"2", "4", "8", "12", "16", "24", "32", "40", "48", "64"};
    constexpr size_t kPreselected = 4;  // "16"
    std::optional<std::string> chosen = prompt.choose(label, kSizes, kPreselected);
    if (!chosen) return std::nullopt;
    int value = 0;
    const char* first = chosen->data();
    const char* last = first + chosen->size();
    auto [end, ec] = std::from_chars(first, last, value);
    // The whole text must be the number: "16a" stops parsing before its end and is refused, and a
    // value too large for int is reported through ec.
    if (ec != std::errc() || end != last || value <= 0) return std::nullopt;
    return value;
}

/*
 * Keeps textures under ids of its own, so an id can be handed out before an OpenGL texture exists.
 * An upload goes to OpenGL at once when the context is current; otherwise its pixels wait in the
 * entry until contextReady or the first bind. The flag current_ steers that choice and is set by
 * makeCurrent, contextReady and contextLost.
 */
#include "views/GlTextureBackend.h"

#include <GL/gl.h>
#include <GL/glu.h>

GlTextureBackend::GlTextureBackend(std::function<bool()> makeContextCurrent)
    : makeContextCurrent_(std::move(makeContextCurrent)) {}

// Deletes no OpenGL textures; contextLost does that, while the context is still current.
GlTextureBackend::~GlTextureBackend() = default;

unsigned int createMipmappedTexture(const uint8_t* pixels, int width, int height, int channels) {
    if (pixels == nullptr || width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return 0;
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) return 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Rows carry no padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum format = channels == 4 ? GL_RGBA : GL_RGB;
    const int result = gluBuild2DMipmaps(GL_TEXTURE_2D, channels, width, height, format, GL_UNSIGNED_BYTE, pixels);
    // Back to OpenGL's default alignment, so that later uploads elsewhere don't inherit the tight
    // packing.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (result != 0) {
        glDeleteTextures(1, &name);
        return 0;
    }
    return name;
}

// An empty function counts as having no context, so uploads are then kept waiting.
void GlTextureBackend::makeCurrent() { current_ = makeContextCurrent_ && makeContextCurrent_(); }

uint32_t GlTextureBackend::upload(const uint8_t* pixels, int width, int height, int channels) {
    if (pixels == nullptr || width <= 0 || height <= 0 || (channels != 3 && channels != 4)) return 0;
    Entry entry;
    entry.width = width;
    entry.height = height;
    entry.channels = channels;
    if (current_) {
        entry.name = createMipmappedTexture(pixels, width, height, channels);
        if (entry.name == 0) return 0;
    } else {
        // Copied, because the upload may come long after this call; a 64 x 64 image of 3 channels
        // keeps 12288 bytes.
        entry.pending.assign(pixels, pixels + static_cast<size_t>(width) * height * channels);
    }
    // Incremented first, so ids start at 1 and 0 can mean failure.
    const uint32_t id = ++lastName_;
    entries_.emplace(id, std::move(entry));
    return id;
}

void GlTextureBackend::destroy(uint32_t texture) {
    auto it = entries_.find(texture);
    if (it == entries_.end()) return;
    // An entry still waiting has no OpenGL texture, so it is dropped without touching the context.
    if (it->second.name != 0) {
        makeCurrent();
        if (current_) glDeleteTextures(1, &it->second.name);
    }
    entries_.erase(it);
}

void GlTextureBackend::uploadPending(Entry& entry) {
    // Nothing waits once an entry has been uploaded, which lets every bind call this. The pixels
    // are released even when the upload fails; the name then stays 0 and there is no second try.
    if (entry.pending.empty()) return;
    entry.name = createMipmappedTexture(entry.pending.data(), entry.width, entry.height, entry.channels);
    entry.pending.clear();
    entry.pending.shrink_to_fit();
}

void GlTextureBackend::bind(uint32_t texture) {
    auto it = entries_.find(texture);
    if (it == entries_.end()) {
        glBindTexture(GL_TEXTURE_2D, 0);
        return;
    }
    // Binding happens while painting, so the context is current.
    uploadPending(it->second);
    glBindTexture(GL_TEXTURE_2D, it->second.name);
}

void GlTextureBackend::contextReady() {
    current_ = true;
    for (auto& [id, entry] : entries_) uploadPending(entry);
}

void GlTextureBackend::contextLost() {
    for (auto& [id, entry] : entries_)
        if (entry.name != 0) glDeleteTextures(1, &entry.name);
    // Ids handed out earlier now bind texture 0. The counter runs on, so they don't come to mean
    // newer textures.
    entries_.clear();
    current_ = false;
}

unsigned int GlTextureBackend::glName(uint32_t texture) const {
    auto it = entries_.find(texture);
    return it == entries_.end() ? 0 : it->second.name;
}

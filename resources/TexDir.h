#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Image a shader without a usable map line is drawn with.
inline constexpr const char* kIllegalTexture = "textures/reserved/illegal.jpg";

struct ShaderEntry {
    static constexpr size_t kMaxLength = 127;
    std::string texture;  // image path relative to basepath, as written in the script
    std::string name;     // shader name, lower case
};

struct ShaderPack {
    std::string name;  // script file name up to its first "."
    std::vector<ShaderEntry> entries;

    size_t entryCount() const { return entries.size(); }
};

// Shader name -> image path, built from the *.shader scripts of a directory (one pack per script).
class TexDir {
public:
    static constexpr size_t kMaxLineLength = 255;
    static constexpr const char* kCloseText = "Close texdir...\n";

    void clear();
    // Reads every *.shader file of the directory in name order; a missing directory adds nothing.
    void build(const std::string& scriptsDirectory);
    // Appends one pack parsed from script text (what build does for each file).
    void addPack(const std::string& name, const std::string& scriptText);
    void logContents() const;
    // Texture of the first entry named shaderName (case-insensitive) in the packs in order; with a
    // pack name, only packs of that name (case-insensitive) are searched. False leaves texture as is.
    bool find(std::optional<std::string_view> pack, std::string_view shaderName, std::string& texture) const;

    size_t packCount() const { return packs_.size(); }
    const ShaderPack& pack(size_t index) const { return packs_[index]; }

    // Writes "stdshader.shader" into imageDirectory with one shader per .jpg/.tga file there, the
    // image paths under relativePath. Returns the number of shaders written (0 on failure).
    static int generateStdShader(const std::string& imageDirectory, const std::string& relativePath);

private:
    void indexPack(size_t packIndex);

    std::vector<ShaderPack> packs_;
    // Lower-case shader name -> first (pack, entry) holding it, over all packs.
    struct Location {
        size_t pack, entry;
    };
    std::unordered_map<std::string, Location> firstByName_;
    // Per pack: lower-case shader name -> first entry index.
    std::vector<std::unordered_map<std::string, size_t>> packIndex_;
};

/*
 * Parses shader scripts into packs of shader names with their image paths and answers look-ups by
 * name. build sends each script through addPack, where ScriptParser takes lines from ScriptLines
 * and fills a pack, and indexPack then enters the names in the hash maps. The maps hold positions
 * in packs_, so packs are only appended or cleared together with the maps. Where a name repeats,
 * the earliest entry wins, which makes the file order matter. generateStdShader works the other
 * way and writes a script from a directory of images.
 */
#include "resources/TexDir.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/MapFile.h"
#include "resources/AsciiCase.h"
#include "resources/ResourceLog.h"
#include "resources/TextLines.h"

namespace fs = std::filesystem;

namespace {

bool containsNoCase(const std::string& text, std::string_view word) {
    return lowerCase(text).find(lowerCase(word)) != std::string::npos;
}

std::string cut(std::string text) {
    if (text.size() > ShaderEntry::kMaxLength) text.resize(ShaderEntry::kMaxLength);
    return text;
}

// The next meaningful script line: leading blanks removed, comment lines skipped, text from "//" cut.
class ScriptLines {
public:
    explicit ScriptLines(std::string_view text) : lines_(text) {}

    bool next(std::string& line) {
        while (lines_.next(line, TexDir::kMaxLineLength)) {
            size_t start = line.find_first_not_of(" \t");
            if (start == std::string::npos) continue;
            line.erase(0, start);
            if (line.compare(0, 2, "//") == 0) continue;
            size_t comment = line.find("//");
            // A line that begins with "//" was skipped above, so at least one character remains
            // here. The parser relies on this when it reads line[0] without a check.
            if (comment != std::string::npos) line.resize(comment);
            return true;
        }
        return false;
    }

private:
    TextLines lines_;
};

// The n-th blank-separated word (0 based), empty when the line has fewer.
std::string wordAt(const std::string& line, int n) {
    size_t i = 0;
    for (int k = 0;; ++k) {
        i = line.find_first_not_of(" \t", i);
        if (i == std::string::npos) return {};
        size_t end = line.find_first_of(" \t", i);
        if (end == std::string::npos) end = line.size();
        if (k == n) return line.substr(i, end - i);
        // When the word ended the line, i is now line.size(), so the next search finds nothing and
        // the empty result is returned.
        i = end;
    }
}

// Reads a script as a sequence of shaders: a name line, an opening brace, a body that may hold
// stages in braces, and a closing brace. Braces count only as the first character of a line.
class ScriptParser {
public:
    ScriptParser(std::string_view text, ShaderPack& pack) : lines_(text), pack_(pack) {}

    void run() {
        std::string line;
        while (lines_.next(line)) {
            size_t end = line.find_last_not_of(" \t");
            // ScriptLines delivers lines that start with a non-blank character, so end is a valid
            // position here.
            line.resize(end + 1);
            if (!readShader(line)) return;
        }
    }

private:
    // False when the script ended (before or inside the shader).
    bool readShader(const std::string& name) {
        // "textures/base/wall" gives "wall", which mapLine looks for in the image lines.
        size_t slash = name.rfind('/');
        shortName_ = slash == std::string::npos ? name : name.substr(slash + 1);
        texture_ = kIllegalTexture;
        found_ = false;
        std::string line;
        // Lines between the name and the opening brace are skipped. A script that ends here adds
        // no entry, while one that ends inside the body is still recorded below with the image
        // found so far.
        do {
            if (!lines_.next(line)) return false;
        } while (line[0] != '{');

        bool more = true;
        while (true) {
            if (!lines_.next(line)) {
                more = false;
                break;
            }
            if (line[0] == '}') break;
            if (line[0] == '{' && !readStage()) {
                more = false;
                break;
            }
        }
        pack_.entries.push_back({cut(texture_), cut(lowerCase(name))});
        return more;
    }

    // False when the script ended inside the stage.
    bool readStage() {
        std::string line;
        while (lines_.next(line)) {
            if (line[0] == '}') return true;
            // Once found_ is set, the lines are still read to reach the closing brace, but their
            // images no longer count.
            if (!found_) mapLine(line);
        }
        return false;
    }

    // Picks the shader's image. The first map line containing the short name settles it; until
    // then a later image replaces an earlier one, except on $lightmap lines. For
    // "textures/base/wall", the lines "map $lightmap", "map textures/fx/env.tga" and "map
    // textures/base/wall.tga" end with textures/base/wall.tga.
    void mapLine(const std::string& line) {
        int wordIndex;
        // An animmap line has a number before its images: "animmap 10 a.tga b.tga" takes word 2,
        // the first frame a.tga.
        if (startsWithNoCase(line, "animmap")) wordIndex = 2;
        else if (startsWithNoCase(line, "map") || startsWithNoCase(line, "clampmap")) wordIndex = 1;
        else return;
        std::string image = wordAt(line, wordIndex);
        if (image.empty()) return;
        if (line.find(shortName_) != std::string::npos) {
            texture_ = image;
            found_ = true;
        } else if (line.find("$lightmap") == std::string::npos) {
            texture_ = image;
        }
    }

    ScriptLines lines_;
    ShaderPack& pack_;
    std::string shortName_, texture_;
    bool found_ = false;
};

// Regular files of a directory in name order; empty when it cannot be listed.
std::vector<fs::path> listFiles(const std::string& directory) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        // A separate error code keeps one entry of unknown type from ending the loop; that entry
        // is left out.
        std::error_code typeError;
        if (!it->is_directory(typeError) && !typeError) files.push_back(it->path());
    }
    // Directory iteration has no defined order. Sorting fixes the pack order, and with it the
    // winner among duplicate names.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

void TexDir::clear() {
    packs_.clear();
    packIndex_.clear();
    firstByName_.clear();
}

// Adds to the packs already held, so a rebuild from scratch needs clear first.
void TexDir::build(const std::string& scriptsDirectory) {
    std::error_code ec;
    if (!fs::is_directory(scriptsDirectory, ec)) return;
    for (const fs::path& file : listFiles(scriptsDirectory)) {
        if (file.extension() != ".shader") continue;
        std::string fileName = file.filename().string();
        std::string text;
        // The pack is named up to the first dot; its own file is read even when that name has more dots.
        std::string name = fileName.substr(0, fileName.find('.'));
        // An unreadable script still becomes a pack, only without entries.
        if (!readTextFile(file.string(), text)) text.clear();
        addPack(name, text);
    }
    resourceLog("Done building tree");
}

void TexDir::addPack(const std::string& name, const std::string& scriptText) {
    ShaderPack pack;
    pack.name = name.substr(0, ShaderEntry::kMaxLength);
    ScriptParser(scriptText, pack).run();
    packs_.push_back(std::move(pack));
    // indexPack appends to packIndex_, so it has to run once after each push to keep both vectors
    // at the same positions.
    indexPack(packs_.size() - 1);
}

void TexDir::indexPack(size_t packIndex) {
    std::unordered_map<std::string, size_t> names;
    const ShaderPack& pack = packs_[packIndex];
    for (size_t e = 0; e < pack.entries.size(); ++e) {
        // emplace changes nothing when the name is already present, so the first entry stays.
        names.emplace(pack.entries[e].name, e);
        firstByName_.emplace(pack.entries[e].name, Location{packIndex, e});
    }
    packIndex_.push_back(std::move(names));
}

bool TexDir::find(std::optional<std::string_view> pack, std::string_view shaderName, std::string& texture) const {
    std::string key = lowerCase(shaderName);
    // Only an absent pack searches everything; an empty string is compared like other pack names.
    if (!pack) {
        auto it = firstByName_.find(key);
        if (it == firstByName_.end()) return false;
        texture = packs_[it->second.pack].entries[it->second.entry].texture;
        return true;
    }
    std::string packName = lowerCase(*pack);
    for (size_t p = 0; p < packs_.size(); ++p) {
        if (lowerCase(packs_[p].name) != packName) continue;
        auto it = packIndex_[p].find(key);
        // Several scripts can share a pack name, as a.x.shader and a.y.shader both give "a", so a
        // miss goes on to the next pack.
        if (it == packIndex_[p].end()) continue;
        texture = packs_[p].entries[it->second].texture;
        return true;
    }
    return false;
}

void TexDir::logContents() const {
    resourceLog("Total: %d packs", static_cast<int>(packs_.size()));
    for (const ShaderPack& p : packs_) {
        resourceLog("Dir: %s has %d tex", p.name.c_str(), static_cast<int>(p.entries.size()));
        for (const ShaderEntry& e : p.entries) resourceLog("\tshader: %s, tex: %s", e.name.c_str(), e.texture.c_str());
    }
}

int TexDir::generateStdShader(const std::string& imageDirectory, const std::string& relativePath) {
    std::error_code ec;
    if (!fs::is_directory(imageDirectory, ec)) return 0;
    std::string out;
    int count = 0;
    for (const fs::path& file : listFiles(imageDirectory)) {
        std::string fileName = file.filename().string();
        if (!containsNoCase(fileName, ".jpg") && !containsNoCase(fileName, ".tga")) continue;
        std::string base = file.stem().string(), extension = file.extension().string();
        // The first stage draws the image and the second multiplies it by the lightmap. wall.jpg
        // under "textures/x" yields the shader "wall" with "map textures/x/wall.jpg".
        out += base + "\n{\n\t{\n\t\tmap " + relativePath + "/" + base + extension +
               "\n\t\tblendFunc blend\n\t\trgbGen identity\n\t}\n\t{\n\t\tmap $lightmap\n"
               "\t\tblendFunc GL_DST_COLOR GL_ZERO\n\t\trgbGen identity\n\t}\n}\n";
        ++count;
    }
    if (!writeFileAtomically((fs::path(imageDirectory) / "stdshader.shader").string(), out)) return 0;
    return count;
}

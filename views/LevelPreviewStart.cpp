/*
 * Chooses the opening camera of a level by scanning its text for a player start, and falls back to
 * the middle of the geometry already read. The text stream is read forward once, so it must stand
 * before the entity part.
 */
#include "views/LevelPreviewStart.h"

#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "compiler/LevReader.h"
#include "core/Bounds.h"

namespace {

constexpr float kRadiansPerDegree = 0.017453292f;

// A line "\"key\" \"value\"" of an entity block.
bool keyValue(const std::string& line, std::string& key, std::string& value) {
    // A failed search passes npos down the chain, so testing v1 covers all four quotes. For
    // "origin" "0 64 32" the quotes stand at 0, 7, 9 and 17, which gives a key of 6 characters and
    // a value of 7.
    const size_t k0 = line.find('"');
    const size_t k1 = k0 == std::string::npos ? k0 : line.find('"', k0 + 1);
    const size_t v0 = k1 == std::string::npos ? k1 : line.find('"', k1 + 1);
    const size_t v1 = v0 == std::string::npos ? v0 : line.find('"', v0 + 1);
    if (v1 == std::string::npos) return false;
    key = line.substr(k0 + 1, k1 - k0 - 1);
    value = line.substr(v0 + 1, v1 - v0 - 1);
    return true;
}

// The keys of the first player start in the entity part, read up to the material part.
std::optional<std::map<std::string, std::string>> firstPlayerStart(std::istream& in) {
    std::string line;
    bool inEntities = false;
    std::map<std::string, std::string> keys;
    while (std::getline(in, line)) {
        // The window opens the file in binary mode, so the carriage return of a CRLF line is still
        // there and would make the "{" and "}" comparisons fail.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!inEntities) {
            inEntities = line.rfind("NEntities:", 0) == 0;
            continue;
        }
        if (line.rfind("NMaterials:", 0) == 0) break;
        if (line == "{") {
            // Drops the keys of the block before, so that an entity without its own origin or
            // angle does not inherit one.
            keys.clear();
        } else if (line == "}") {
            auto cls = keys.find("classname");
            if (cls != keys.end() && cls->second == kPlayerStartClass) return keys;
        } else {
            std::string key, value;
            if (keyValue(line, key, value)) keys[key] = value;
        }
    }
    return std::nullopt;
}

}  // namespace

PerspectiveCamera levelStartCamera(std::istream& levText, const LevelContents& level,
                                   const PerspectiveCamera& fallback) {
    PerspectiveCamera camera = fallback;
    if (const auto start = firstPlayerStart(levText)) {
        // A start whose origin lacks three numbers is passed over for the geometry's middle; no
        // second start is tried. Without a readable angle the fallback's yaw stays.
        Vector3 origin;
        auto at = start->find("origin");
        if (at != start->end() &&
            std::sscanf(at->second.c_str(), "%f %f %f", &origin.x, &origin.y, &origin.z) == 3) {
            camera.position = origin;
            camera.pitch = 0.0f;
            float degrees = 0.0f;
            auto angle = start->find("angle");
            if (angle != start->end() && std::sscanf(angle->second.c_str(), "%f", &degrees) == 1)
                camera.yaw = degrees * kRadiansPerDegree;
            return camera;
        }
    }
    Bounds bounds;
    for (const LevelFace& f : level.faces)
        for (const Vector3& p : f.face.points) bounds.add(p);
    for (const LevelPatch& p : level.patches)
        for (const auto& point : p.patch.points) bounds.add(point.position());
    if (bounds.isEmpty()) return fallback;
    camera.position = (bounds.min + bounds.max) * 0.5f;
    camera.pitch = 0.0f;
    return camera;
}

#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "core/Brush.h"
#include "core/KeyValue.h"
#include "core/SelectedFlag.h"
#include "core/Vector3.h"
#include "mesh/Mesh.h"
#include "patch/Patch.h"

struct Entity {
    static constexpr size_t kMaxKeys = 127;

    std::vector<Patch> patches;
    std::vector<Mesh> meshes;
    std::vector<Brush> brushes;
    std::vector<KeyValue> keys;  // at most kMaxKeys pairs
    ObjectFlag selected{};

    bool operator==(const Entity&) const = default;
    void init() { *this = Entity(); }
    // Frees keys and objects; the selected flag is kept.
    void destroy();
    void copyFrom(const Entity& source) { *this = source; }

    // Replaces an existing value; a new key beyond kMaxKeys pairs is not kept (returns false).
    bool setKey(const std::string& key, const std::string& value);
    // Case-sensitive lookup; copies the value when a destination is given.
    bool getKey(const std::string& key, std::string* value = nullptr) const;
    const std::string* findKey(const std::string& key) const;
    void removeKey(const std::string& key);
    void clearKeys() { keys.clear(); }
    std::string className() const;
    // True when one of its brushes, meshes or patches is selected.
    bool hasSelectedObject() const;

    Brush& addBrush(const Brush& source);
    Mesh& addMesh(const Mesh& source);
    Patch& addPatch(const Patch& source);
    void removeEmptyBrushes();
    void removeEmptyPatches();
    void removeEmptyMeshes();

    bool getOrigin(Vector3& destination) const;
    void setOrigin(const Vector3& point);
};

// Removes element i by moving the last element into its place.
template <typename T>
void swapRemove(std::vector<T>& list, size_t i) {
    if (i + 1 != list.size()) list[i] = std::move(list.back());
    list.pop_back();
}

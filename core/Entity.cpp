/*
 * Keeps an entity's key/value pairs and its lists of brushes, meshes and patches. Keys are found
 * by a linear scan for an exact match, and the class name and origin are ordinary keys read
 * through that same lookup. Removal fills the gap with the last element, so list order and
 * references to elements do not survive it.
 */
#include "core/Entity.h"

#include <cstdio>

void Entity::destroy() {
    uint8_t keep = selected;
    *this = Entity();
    selected = keep;
}

bool Entity::setKey(const std::string& key, const std::string& value) {
    for (KeyValue& kv : keys) {
        if (kv.key == key) {
            kv.value = value;
            return true;
        }
    }
    // Reached only for a new key, so a full list still accepts new values for the keys it holds.
    if (keys.size() >= kMaxKeys) return false;
    keys.push_back({key, value});
    return true;
}

const std::string* Entity::findKey(const std::string& key) const {
    for (const KeyValue& kv : keys)
        if (kv.key == key) return &kv.value;
    return nullptr;
}

bool Entity::getKey(const std::string& key, std::string* value) const {
    const std::string* found = findKey(key);
    if (found && value) *value = *found;
    return found != nullptr;
}

void Entity::removeKey(const std::string& key) {
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].key == key) {
            swapRemove(keys, i);
            return;
        }
    }
}

std::string Entity::className() const {
    const std::string* v = findKey("classname");
    return v ? *v : std::string();
}

bool Entity::hasSelectedObject() const {
    for (const Brush& b : brushes)
        if (b.selected) return true;
    for (const Mesh& m : meshes)
        if (m.selected) return true;
    for (const Patch& p : patches)
        if (p.selected) return true;
    return false;
}

Brush& Entity::addBrush(const Brush& source) {
    // The list may reallocate here, which ends references returned by earlier calls.
    brushes.push_back(source);
    return brushes.back();
}

Mesh& Entity::addMesh(const Mesh& source) {
    meshes.push_back(source);
    return meshes.back();
}

Patch& Entity::addPatch(const Patch& source) {
    patches.push_back(source);
    return patches.back();
}

void Entity::removeEmptyBrushes() {
    for (size_t i = 0; i < brushes.size();) {
        // The former last brush now sits at i, so i stays put and that brush is tested next.
        if (brushes[i].faces.empty()) swapRemove(brushes, i);
        else ++i;
    }
}

void Entity::removeEmptyPatches() {
    for (size_t i = 0; i < patches.size();) {
        if (patches[i].rows == 0) swapRemove(patches, i);
        else ++i;
    }
}

void Entity::removeEmptyMeshes() {
    for (size_t i = 0; i < meshes.size();) {
        if (meshes[i].triangles.empty()) swapRemove(meshes, i);
        else ++i;
    }
}

bool Entity::getOrigin(Vector3& destination) const {
    const std::string* v = findKey("origin");
    if (!v) return false;
    // Components that sscanf cannot read keep the caller's values: "12 8" read into (0, 0, 5)
    // gives (12, 8, 5).
    float x = destination.x, y = destination.y, z = destination.z;
    std::sscanf(v->c_str(), "%f %f %f", &x, &y, &z);
    destination = {x, y, z};
    return true;
}

void Entity::setOrigin(const Vector3& point) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%f %f %f", point.x, point.y, point.z);
    setKey("origin", buf);
}

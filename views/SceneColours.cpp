/*
 * Sorts entities into boxes, models and brush holders by their keys, and picks the colours the
 * drawing styles use. The colour choices run from strongest to weakest: greying for another
 * selection kind, then selection red, then detail green, then the object's own colour. Nothing
 * here changes the document, so each call works out its answer afresh from what it is given.
 */
#include "views/SceneColours.h"

#include <cstdio>

#include "core/Entity.h"
#include "resources/EntDefs.h"
#include "views/ViewShared.h"

bool isPointEntity(const Entity& entity) {
    return entity.findKey("origin") != nullptr && entity.findKey("classname") != nullptr;
}

bool isModelEntity(const Entity& entity) {
    if (!isPointEntity(entity)) return false;
    const std::string& cls = *entity.findKey("classname");
    if (cls != "misc_item" && cls != "misc_item_basit") return false;
    const std::string* file = entity.findKey("file_name");
    return file != nullptr && !file->empty();
}

// A single face without the flag makes the whole brush structural; a brush with no faces passes as
// detail.
bool brushIsDetail(const Brush& brush) {
    for (const Face& f : brush.faces)
        if (!f.texture.isDetail()) return false;
    return true;
}

bool parseVectorKey(const Entity& entity, const std::string& key, Vector3& out) {
    const std::string* value = entity.findKey(key);
    if (value == nullptr) return false;
    Vector3 v;
    // Parsed into a local first, so a value such as "1 2" returns false and leaves the caller's
    // vector untouched.
    if (std::sscanf(value->c_str(), "%f %f %f", &v.x, &v.y, &v.z) != 3) return false;
    out = v;
    return true;
}

PointEntityLook pointEntityLook(const Entity& entity, const EntDefs* defs) {
    PointEntityLook look;
    const std::string* cls = entity.findKey("classname");
    if (defs != nullptr && cls != nullptr) {
        defs->renderInfo(*cls, look.boxMin, look.boxMax, look.colour, look.iconTexture);
    } else {
        look.boxMin = {-8.0f, -8.0f, -8.0f};
        look.boxMax = {8.0f, 8.0f, 8.0f};
        look.colour = {0.8f, 0.8f, 0.8f};
    }
    Vector3 origin;
    parseVectorKey(entity, "origin", origin);
    // With the fallback box, an origin of "64 0 16" gives corners 56 -8 8 and 72 8 24.
    look.boxMin += origin;
    look.boxMax += origin;
    return look;
}

Vector3 pointEntityColour(const Entity& entity, const Vector3& classColour, int selectionKind) {
    if (selectionKind != kSelectObjects) return kGreyedColour;
    if (entity.selected) return kSelectedColour;
    return classColour;
}

Vector3 brushColour(const Brush& brush, int selectionKind) {
    if (selectionKind != kSelectObjects) return kGreyedColour;
    if (brush.selected) return kSelectedColour;
    if (brushIsDetail(brush)) return kDetailColour;
    return brush.colour;
}

Vector3 meshColour(const Mesh& mesh, int selectionKind) {
    if (selectionKind != kSelectObjects) return kGreyedColour;
    if (mesh.selected) return kSelectedColour;
    return kMeshColour;
}

Vector3 patchColour(const Patch& patch) { return patch.selected ? kSelectedColour : patch.colour; }

Vector3 triangleOutlineColour(const MeshTriangle& triangle, int selectionKind, const Vector3& base) {
    // In triangle mode an unselected triangle falls through to the caller's colour; in edge mode
    // the outlines turn grey whatever that colour is.
    if (selectionKind == kSelectTriangles && triangle.selected) return {0.8f, 0.0f, 0.0f};
    if (selectionKind == kSelectEdges) return {0.8f, 0.8f, 0.8f};
    return base;
}

Vector3 texturedBrushTint(const Brush& brush) {
    if (brush.selected) return kSelectedColour;
    if (brushIsDetail(brush)) return kDetailColour;
    return {1.0f, 1.0f, 1.0f};
}

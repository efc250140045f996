#pragma once
#include <string>
#include "core/Vector3.h"

struct Entity;
struct Brush;
struct Mesh;
struct Patch;
struct MeshTriangle;
class EntDefs;

// The fixed shade of a unit normal: 0.93 facing up, 0.37 facing down.
inline float shadeFactor(const Vector3& n) { return (0.4f * n.x + 0.2f * n.y + 0.8f * n.z + 1.0f) * 0.35f + 0.3f; }

constexpr Vector3 kSelectedColour{1.0f, 0.0f, 0.0f};
constexpr Vector3 kGreyedColour{0.5f, 0.5f, 0.5f};
constexpr Vector3 kDetailColour{0.0f, 1.0f, 0.0f};
constexpr Vector3 kMeshColour{0.8f, 0.8f, 0.3f};

// Drawn as a box at its origin: has both "origin" and "classname".
bool isPointEntity(const Entity& entity);
// A point entity of class "misc_item" or "misc_item_basit" with a non-empty "file_name": no box, no icon.
bool isModelEntity(const Entity& entity);
// Every face carries the detail flag (read only; the document is not touched while drawing).
bool brushIsDetail(const Brush& brush);

// Box and look of a point entity: the class box moved by its origin.
struct PointEntityLook {
    Vector3 boxMin, boxMax;
    Vector3 colour;  // class colour, 0.8 grey for an unknown class
    int iconTexture = -1;
};
PointEntityLook pointEntityLook(const Entity& entity, const EntDefs* defs);

// Colours of the wire and flat styles; selectionKind other than objects greys out.
Vector3 pointEntityColour(const Entity& entity, const Vector3& classColour, int selectionKind);
Vector3 brushColour(const Brush& brush, int selectionKind);
Vector3 meshColour(const Mesh& mesh, int selectionKind);
Vector3 patchColour(const Patch& patch);
// Outline colour of a mesh triangle given the caller's colour.
Vector3 triangleOutlineColour(const MeshTriangle& triangle, int selectionKind, const Vector3& base);
// Tint of a brush face in the textured style: red selected, green detail, white otherwise.
Vector3 texturedBrushTint(const Brush& brush);

// "%f %f %f" triple of a key; false when missing or not three numbers.
bool parseVectorKey(const Entity& entity, const std::string& key, Vector3& out);

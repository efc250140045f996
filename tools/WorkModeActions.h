#pragma once
#include <string>

#include "core/TextureInfo.h"
#include "core/Vector3.h"
#include "edit/Selection.h"

struct ToolContext;
class EntDefs;

// The click and region actions of the work modes.

// The click of the current work mode on what the ray (unit direction) from the perspective view
// hits: select in the modify mode, the texture operation in the texture mode, nothing else in
// the others. Ends with the selection bounds shown and the views and status refreshed.
void PickAction(ToolContext& tools, const Vector3& origin, const Vector3& direction, const Modifiers& keys);

// The region action of the current work mode on the region's corners: select, place an entity
// (through the entity dialog), place a box brush, or cut. Ends like PickAction.
void CommitRegion(ToolContext& tools, char depthAxis, const Modifiers& keys);

// Adds an axis-aligned box brush between a and b to the world entity, every face with the
// texture, projected by the current texture orientation. A box without volume on some axis
// (a click without a drag) adds nothing and returns false.
bool PlaceBoxBrush(ToolContext& tools, const Vector3& a, const Vector3& b, const TextureInfo& texture);

// A new point entity of the class at the origin with the class's default keys, appended to the
// document. False when the document refused it (entity table full).
bool addPointEntity(MapDocument& document, const EntDefs* definitions, const Vector3& origin,
                    const std::string& className);

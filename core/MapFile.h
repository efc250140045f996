#pragma once
#include <string>
#include "core/Entity.h"
#include "core/MapDocument.h"

// Appends one entity in map-file form. With onlySelected, an entity without any selected brush,
// mesh or patch contributes nothing; otherwise its keys and only its selected objects.
void writeEntity(const Entity& entity, std::string& out, bool onlySelected);
// Writes a selected entity completely and, of every other entity, its keys and selected objects.
bool savePrefab(const MapDocument& document, const std::string& path);
// Reads a prefab into a temporary document with its own world entity and merges it into target
// (the inserted objects become the selection).
bool insertPrefab(MapDocument& target, const std::string& path, int tessN, int tessM);
// Writes text to path through a temporary file renamed over it, so a failed write keeps the old file.
bool writeFileAtomically(const std::string& path, const std::string& text);
// Reads a map file for editing, as the editor's Open and the command line do: patches that would
// pass the document's triangle budget at densities tessN x tessM are left out, and the read then
// counts as partial. A caller keeps what it has when the result is not Whole or Partial.
MapLoadResult readMapForEditing(MapDocument& doc, const std::string& path, int tessN, int tessM);

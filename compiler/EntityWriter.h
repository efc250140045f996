#pragma once
#include <string>
#include "compiler/LevParts.h"
#include "core/MapDocument.h"

// The "ent" part: every entity's key/value pairs, its number and the range of its face numbers.
std::string format_entities(const MapDocument& document);
// False when the file cannot be created (nothing is reported).
bool write_entities(const MapDocument& document, const std::string& path, LevParts* parts = nullptr);

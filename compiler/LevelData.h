#pragma once
#include <string>
#include "compiler/CompileLog.h"
#include "compiler/Materials.h"
#include "core/MapDocument.h"

// The "geo" part: totals, every brush face with its texture and lightmap data, every patch.
// Re-derives each face's texture axes. False when the file cannot be created.
bool write_level_data(MapDocument& document, const MaterialList& materials, const std::string& path, CompileLog& log);
std::string format_level_data(MapDocument& document, const MaterialList& materials, CompileLog& log);

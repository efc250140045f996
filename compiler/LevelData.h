#pragma once
#include <string>
#include "compiler/CompileLog.h"
#include "compiler/LevParts.h"
#include "compiler/Materials.h"
#include "core/MapDocument.h"

// The "geo" part: totals, every brush face with its texture and lightmap data, every patch.
// Re-derives each face's texture axes. False when the file cannot be created. Faces are formatted
// on `threads` threads in runs of faces joined in order; the text and the error lines are those of
// one thread.
bool write_level_data(MapDocument& document, const MaterialList& materials, const std::string& path, CompileLog& log,
                      unsigned threads = 1, LevParts* parts = nullptr);
std::string format_level_data(MapDocument& document, const MaterialList& materials, CompileLog& log,
                              unsigned threads = 1);

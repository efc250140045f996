#pragma once
#include <string>
#include "core/MapDocument.h"

// Reads a map as the editor opens it. When the file cannot be read, is not a map, or was read
// only in part, explains it on standard error (the path, the reason, the last line read) and
// returns false: nothing may then be written from the document as if it were the whole map.
bool readMapOrExplain(MapDocument& doc, const std::string& path);

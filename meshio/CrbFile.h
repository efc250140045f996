#pragma once
#include <string>
#include "core/MapDocument.h"

// Every triangle of the map as text: "NUMTRI: n", then per triangle "T: i", "SHDR: texture" and
// "V1:" to "V3:" with x, y, z, s, t of each corner. Brush faces are written as fans, then the
// patches' tessellations and the meshes, entity by entity.
std::string write_crb(const MapDocument& document);
bool export_crb(const MapDocument& document, const std::string& path, std::string* error = nullptr);

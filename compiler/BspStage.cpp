/*
 * Saves a fixed three-line tree without looking at the map; a failed save is logged and returned
 * as false.
 */
#include "compiler/BspStage.h"

#include "compiler/LevelText.h"

bool write_bsp_placeholder(const std::string& path, CompileLog& log, LevParts* parts) {
    PartText part;
    part.line("Node: -1");
    part.line("-1 has_no_back");
    part.line("-1 has_no_front");
    if (part.save(path, parts)) return true;
    log_error(log, "Dosya acilamadi: %s", path.c_str());
    return false;
}

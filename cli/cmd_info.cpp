#include <cstdio>

#include "cli/Command.h"
#include "cli/MapReading.h"
#include "core/MapDocument.h"

namespace {

int runInfo(const std::vector<std::string>& args);
const CliCommand kInfo{"info", "MAP", "print the map's object counts", runInfo};
CommandRegistrar registerInfo(kInfo);

int runInfo(const std::vector<std::string>& args) {
    if (args.size() != 1) return usageError(kInfo);
    MapDocument doc;
    // A partial read still shows what arrived, but does not pass for a whole map.
    const bool whole = readMapOrExplain(doc, args[0]);
    if (doc.entities.empty()) return kExitFailure;
    MapStatistics s = doc.statistics();
    std::printf("entities %u\nbrushes %u\nfaces %u\nmeshes %u\npatches %u\ntriangles %u\n", s.entities, s.brushes,
                s.faces, s.meshes, s.patches, s.triangles);
    return whole ? kExitOk : kExitFailure;
}

}  // namespace

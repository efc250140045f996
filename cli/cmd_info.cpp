#include <cstdio>

#include "cli/Command.h"
#include "core/MapDocument.h"

namespace {

int runInfo(const std::vector<std::string>& args);
const CliCommand kInfo{"info", "MAP", "print the map's object counts", runInfo};
CommandRegistrar registerInfo(kInfo);

int runInfo(const std::vector<std::string>& args) {
    if (args.size() != 1) return usageError(kInfo);
    MapDocument doc;
    if (!doc.load(args[0])) {
        std::fprintf(stderr, "divudire-cli: cannot open map file '%s'\n", args[0].c_str());
        return kExitFailure;
    }
    MapStatistics s = doc.statistics();
    std::printf("entities %u\nbrushes %u\nfaces %u\nmeshes %u\npatches %u\ntriangles %u\n", s.entities, s.brushes,
                s.faces, s.meshes, s.patches, s.triangles);
    return kExitOk;
}

}  // namespace

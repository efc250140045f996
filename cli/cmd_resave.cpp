/*
 * Reads a map, rebuilds its patch tessellation at the default level and saves it under a second
 * name. A partial read stops before the save, so an incomplete map never replaces OUT.
 */
#include <cstdio>

#include "cli/Command.h"
#include "cli/MapReading.h"
#include "core/MapDocument.h"

namespace {

int runResave(const std::vector<std::string>& args);
const CliCommand kResave{"resave", "MAP OUT", "read a map, tessellate its patches and write it again", runResave};
CommandRegistrar registerResave(kResave);

int runResave(const std::vector<std::string>& args) {
    if (args.size() != 2) return usageError(kResave);
    MapDocument doc;
    if (!readMapOrExplain(doc, args[0])) return kExitFailure;
    doc.retessellatePatches(kDefaultPatchTessellation, kDefaultPatchTessellation);
    if (!doc.save(args[1])) {
        std::fprintf(stderr, "divudire-cli: cannot write '%s'\n", args[1].c_str());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace

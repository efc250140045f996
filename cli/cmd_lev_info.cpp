/*
 * Reads a LEV file into a LevelContents and prints its counts, one "name number" pair per line, on
 * stdout. If the read fails, no counts are printed: the reader's own message goes to stderr behind
 * the file name.
 */
#include <cstdio>

#include "cli/Command.h"
#include "compiler/LevReader.h"

namespace {

int runLevInfo(const std::vector<std::string>& args);
const CliCommand kLevInfo{"lev-info", "LEV", "print the face, patch, entity, material and page counts of a LEV file",
                          runLevInfo};
CommandRegistrar registerLevInfo(kLevInfo);

int runLevInfo(const std::vector<std::string>& args) {
    if (args.size() != 1) return usageError(kLevInfo);
    LevelContents level;
    LevReadResult result = read_lev_file(args[0], level);
    if (!result.ok()) {
        std::fprintf(stderr, "divudire-cli: %s: %s\n", args[0].c_str(), result.message.c_str());
        return kExitFailure;
    }
    std::printf("faces %zu\npatches %zu\nentities %d\nmaterials %zu\npages %zu\n", level.faces.size(),
                level.patches.size(), level.entityCount, level.materials.size(), level.pages.size());
    return kExitOk;
}

}  // namespace

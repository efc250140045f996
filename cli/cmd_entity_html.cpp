/*
 * Loads an entity definition file and exports it as HTML. A step that fails ends the run with a
 * line on stderr and kExitFailure; the class count goes to stdout.
 */
#include <cstdio>

#include "cli/Command.h"
#include "resources/EntDefs.h"
#include "resources/ResourceLog.h"

namespace {

// Declared ahead because kEntityHtml holds its address, while the body needs kEntityHtml for the
// usage text.
int runEntityHtml(const std::vector<std::string>& args);
const CliCommand kEntityHtml{"entity-html", "OTD OUT", "write the HTML list of the entity definitions",
                             runEntityHtml};
CommandRegistrar registerEntityHtml(kEntityHtml);

int runEntityHtml(const std::vector<std::string>& args) {
    if (args.size() != 2) return usageError(kEntityHtml);
    // The parse log is for the editor's log file; here only failures are told.
    setResourceLogSink([](const std::string&) {});
    EntDefs defs;
    if (!defs.load(args[0])) {
        std::fprintf(stderr, "divudire-cli: cannot open entity definition file '%s'\n", args[0].c_str());
        return kExitFailure;
    }
    if (!defs.exportHtml(args[1])) {
        std::fprintf(stderr, "divudire-cli: cannot write '%s'\n", args[1].c_str());
        return kExitFailure;
    }
    std::printf("%zu entity classes written to %s\n", defs.classCount(), args[1].c_str());
    return kExitOk;
}

}  // namespace

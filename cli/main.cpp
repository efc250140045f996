/*
 * Picks the command named by the first argument from the list in cliCommands() and returns its
 * exit code. Help that was asked for goes to stdout with success; a missing or unknown command
 * prints it to stderr with kExitUsage.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cli/Command.h"

// Built on the first call, so the list is ready even for static objects of other files constructed
// before main, in whatever order.
std::vector<CliCommand>& cliCommands() {
    static std::vector<CliCommand> commands;
    return commands;
}

int usageError(const CliCommand& command) {
    std::fprintf(stderr, "usage: divudire-cli %s %s\n", command.name, command.usage);
    return kExitUsage;
}

namespace {
void printHelp(FILE* out) {
    // Sorts a copy by name; the shared list keeps its order.
    std::vector<CliCommand> sorted = cliCommands();
    std::sort(sorted.begin(), sorted.end(),
              [](const CliCommand& a, const CliCommand& b) { return std::strcmp(a.name, b.name) < 0; });
    std::fprintf(out, "usage: divudire-cli COMMAND [ARGS]\n\ncommands:\n");
    for (const CliCommand& c : sorted) std::fprintf(out, "  %-12s %-28s %s\n", c.name, c.usage, c.summary);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        printHelp(stderr);
        return kExitUsage;
    }
    std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printHelp(stdout);
        return kExitOk;
    }
    for (const CliCommand& c : cliCommands()) {
        // Drops the program and command names, so args[0] is the first operand.
        if (name == c.name) return c.run(std::vector<std::string>(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "divudire-cli: unknown command '%s'\n", name.c_str());
    printHelp(stderr);
    return kExitUsage;
}

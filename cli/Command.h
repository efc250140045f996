#pragma once
#include <string>
#include <vector>

// One subcommand of the command-line tool. Each subcommand file registers itself with a static
// CommandRegistrar, so adding a subcommand never touches the dispatcher.
struct CliCommand {
    const char* name;
    const char* usage;  // arguments, e.g. "MAP OUT"
    const char* summary;
    int (*run)(const std::vector<std::string>& args);  // args after the subcommand name
};

std::vector<CliCommand>& cliCommands();

struct CommandRegistrar {
    explicit CommandRegistrar(const CliCommand& command) { cliCommands().push_back(command); }
};

// Exit codes shared by all subcommands.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Prints "usage: divudire-cli NAME USAGE" to standard error and returns kExitUsage.
int usageError(const CliCommand& command);

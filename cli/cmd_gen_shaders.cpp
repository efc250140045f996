/*
 * Checks that DIR is a directory, has TexDir::generateStdShader do the writing, and prints the
 * count it returns.
 */
#include <cstdio>
#include <filesystem>

#include "cli/Command.h"
#include "resources/TexDir.h"

namespace {

int runGenShaders(const std::vector<std::string>& args);
const CliCommand kGenShaders{"gen-shaders", "DIR RELPATH",
                             "write DIR/stdshader.shader for the .jpg and .tga images of DIR (image paths "
                             "RELPATH/name)",
                             runGenShaders};
CommandRegistrar registerGenShaders(kGenShaders);

int runGenShaders(const std::vector<std::string>& args) {
    if (args.size() != 2) return usageError(kGenShaders);
    // The error_code overloads report through ec instead of throwing, so a path that cannot be
    // examined ends as "not a directory".
    std::error_code ec;
    if (!std::filesystem::is_directory(args[0], ec)) {
        std::fprintf(stderr, "divudire-cli: '%s' is not a directory\n", args[0].c_str());
        return kExitFailure;
    }
    int count = TexDir::generateStdShader(args[0], args[1]);
    // A count of 0 is not a failure by itself; the write is taken to have failed only when
    // stdshader.shader is absent as well.
    if (count == 0 && !std::filesystem::exists(std::filesystem::path(args[0]) / "stdshader.shader", ec)) {
        std::fprintf(stderr, "divudire-cli: cannot write stdshader.shader in '%s'\n", args[0].c_str());
        return kExitFailure;
    }
    std::printf("%d shaders created\n", count);
    return kExitOk;
}

}  // namespace

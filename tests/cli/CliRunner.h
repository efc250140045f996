/*
 * Runs the built program through a shell, so the command-line tests see the exit code and both
 * output streams that a user would. Standard output comes through the pipe; standard error goes to
 * a file in a temporary folder, read once pclose has waited for the program to end.
 */
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"

// Runs divudire-cli with the given argument string; captures exit code, standard output and error.
struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline constexpr auto& readWholeFile = testsupport::readFile;

inline CliResult runCli(const std::string& args) {
    const testsupport::TempFolder folder("cli");
    const std::string errPath = folder.file("stderr.txt");
    std::string command = std::string(DIVUDIRE_CLI) + " " + args + " 2>" + errPath;
    CliResult r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    int status = ::pclose(pipe);
    // A program ended by a signal reports -1, the same as when the pipe could not be opened.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = readWholeFile(errPath);
    return r;
}

inline std::string sourcePath(const std::string& relative) { return std::string(DIVUDIRE_SOURCE_DIR) + "/" + relative; }

#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Runs divudire-cli with the given argument string; captures exit code, standard output and error.
struct CliResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline CliResult runCli(const std::string& args) {
    static int counter = 0;
    auto dir = std::filesystem::temp_directory_path();
    auto errPath = dir / ("divudire_cli_err_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::string command = std::string(DIVUDIRE_CLI) + " " + args + " 2>" + errPath.string();
    CliResult r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    int status = ::pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = readWholeFile(errPath);
    std::filesystem::remove(errPath);
    return r;
}

inline std::string sourcePath(const std::string& relative) { return std::string(DIVUDIRE_SOURCE_DIR) + "/" + relative; }

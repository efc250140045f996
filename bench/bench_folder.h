#pragma once
// A scratch folder of this benchmark process: two benchmarks run at once never share one.
#include <filesystem>
#include <string>

#include <unistd.h>

inline std::filesystem::path benchFolder(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("divudire_bench_" + name + "_" + std::to_string(::getpid()));
}

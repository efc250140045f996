#pragma once
#include <filesystem>
#include <string>

namespace testsupport {

// The whole file as bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);
// Writes the bytes as the whole file (creating its folder); false when that fails.
bool writeFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace testsupport

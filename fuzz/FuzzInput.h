#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// The fuzz targets hand their input to the program's own file readers, the way the editor and the
// command-line tool reach them, so each target first writes the input to a file.
namespace fuzzinput {

// This process's folder for inputs: in memory (/dev/shm) where the system has it, else under the
// temporary directory. Made on first use, removed at exit. The console and the resource log are
// silenced at the same time: millions of runs would otherwise flood the fuzzer's output.
const std::filesystem::path& inputFolder();
// This process's folder for bulky outputs (a compile's part files), always on disk.
const std::filesystem::path& outputFolder();
// Writes the bytes as `name` in the input folder and returns the file's path.
std::string writeInput(const uint8_t* data, size_t size, const std::string& name);

}  // namespace fuzzinput

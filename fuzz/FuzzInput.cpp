/*
 * Puts each fuzz input into a file in a folder named after the process id, so that parallel
 * processes keep apart. The folders are function-local statics: the first call makes them and
 * later calls reuse them.
 */
#include "fuzz/FuzzInput.h"

#include <unistd.h>

#include <fstream>

#include "core/Console.h"
#include "resources/ResourceLog.h"

namespace fuzzinput {
namespace {

class ScratchFolder {
public:
    ScratchFolder(const std::filesystem::path& parent, const std::string& prefix)
        : path_(parent / (prefix + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    // The error_code form reports failure without throwing; an exception leaving a destructor
    // would end the process.
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

void silenceLogs() {
    setConsoleSink([](const std::string&) {});
    setResourceLogSink([](const std::string&) {});
}

}  // namespace

const std::filesystem::path& inputFolder() {
    // The lambda's result is built directly in the static; a temporary copy would delete the
    // folder when destroyed.
    static const ScratchFolder folder = [] {
        silenceLogs();
        std::error_code ec;
        const bool inMemory = std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0;
        return ScratchFolder(inMemory ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path(),
                             "divudire_fuzz_in_");
    }();
    return folder.path();
}

const std::filesystem::path& outputFolder() {
    static const ScratchFolder folder(std::filesystem::temp_directory_path(), "divudire_fuzz_out_");
    return folder.path();
}

std::string writeInput(const uint8_t* data, size_t size, const std::string& name) {
    const std::string path = (inputFolder() / name).string();
    // Truncation drops the tail of a longer earlier input, and the stream closes on return, before
    // the caller opens the path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

}  // namespace fuzzinput

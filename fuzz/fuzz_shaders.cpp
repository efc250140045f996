// A shader script read into the texture directory from its scripts folder, then looked up.
#include <filesystem>

#include "fuzz/FuzzInput.h"
#include "resources/TexDir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path scripts = [] {
        const std::filesystem::path folder = fuzzinput::inputFolder() / "scripts";
        std::filesystem::create_directories(folder);
        return folder;
    }();
    const std::string path = fuzzinput::writeInput(data, size, "scripts/input.shader");
    TexDir directory;
    directory.build(scripts.string() + "/");
    std::string texture;
    directory.find(std::nullopt, "duvar/tas", texture);
    directory.find(std::string_view("input"), "res_yok", texture);
    return 0;
}

#pragma once
// Small file helpers shared by the compiler tests.
#include <fstream>
#include <sstream>
#include <string>

namespace testmap {

// The whole file as bytes; empty when it cannot be read.
inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace testmap

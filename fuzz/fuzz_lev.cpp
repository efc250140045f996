// A LEV level file read for the level preview.
#include "compiler/LevReader.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LevelContents contents;
    read_lev_file(fuzzinput::writeInput(data, size, "input.lev"), contents);
    return 0;
}

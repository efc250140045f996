// A JPEG image read as the texture manager reads it.
#include "fuzz/FuzzInput.h"
#include "resources/ImageReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)readJpg(fuzzinput::writeInput(data, size, "input.jpg"));
    return 0;
}

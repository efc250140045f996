// The editor's options file, read and written back.
#include "fuzz/FuzzInput.h"
#include "resources/Options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Options options;
    if (options.load(fuzzinput::writeInput(data, size, "divudire.ini"))) (void)options.saveToText();
    return 0;
}

// The entity definition file, read and listed as the HTML export lists it.
#include "fuzz/FuzzInput.h"
#include "resources/EntDefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EntDefs definitions;
    if (definitions.load(fuzzinput::writeInput(data, size, "input.otd"))) (void)definitions.htmlText();
    return 0;
}

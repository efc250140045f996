// A .map file opened as the editor opens it: read, then its patches tessellated at the densest
// setting the options allow.
#include "core/MapDocument.h"
#include "fuzz/FuzzInput.h"
#include "resources/Options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = fuzzinput::writeInput(data, size, "input.map");
    MapDocument document;
    if (document.load(path))
        document.retessellatePatches(Options::kMaxPatchTessellation, Options::kMaxPatchTessellation);
    return 0;
}

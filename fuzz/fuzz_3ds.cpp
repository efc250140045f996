// A 3DS mesh file imported into a document.
#include "core/MapDocument.h"
#include "fuzz/FuzzInput.h"
#include "meshio/File3ds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MapDocument document;
    import_3ds(document, fuzzinput::writeInput(data, size, "input.3ds"));
    return 0;
}

// An STM mesh file imported into a document.
#include "core/MapDocument.h"
#include "fuzz/FuzzInput.h"
#include "meshio/StmFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MapDocument document;
    import_stm(document, fuzzinput::writeInput(data, size, "input.stm"));
    return 0;
}

/*
 * Sizes the model table once at construction and reports its start and end on the console.
 */
#include "app/ModelStore.h"

#include <new>

#include "core/Console.h"

ModelStore::ModelStore() {
    try {
        models_.resize(kModelCount);
        consolePrint("Initialized model manager for %d models\n", kModelCount);
    } catch (const std::bad_alloc&) {
        // The table stays empty here, so size() returns 0.
        consolePrint("ERROR: Couldnt Initialize model manager for %d models\n", kModelCount);
    }
}

ModelStore::~ModelStore() {
    consolePrint("Close mdlmgr...\n");
    models_.clear();
    consolePrint("done\n");
}

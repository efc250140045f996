#pragma once
#include <cstdint>

class MapDocument;

// Where the entities, their object lists and their patches' tessellations lie and how long they
// are. A cache keyed by the document's revision keys by this too: it catches a document refilled
// (a new map) or patches tessellated again without the revision raised, which would otherwise go
// on showing the old ones.
uint64_t documentLayout(const MapDocument& document);

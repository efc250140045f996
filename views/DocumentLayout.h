#pragma once
#include <cstdint>

class MapDocument;

// Where the entities and their brush lists lie and how long they are. A cache keyed by the
// document's revision keys by this too: it catches a document refilled without its revision
// raised (a new map), which would otherwise go on showing the old one.
uint64_t documentLayout(const MapDocument& document);

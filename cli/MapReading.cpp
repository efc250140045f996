/*
 * Reads a map into the caller's document and reduces the outcome to true, or to false with one
 * message on standard error. The reader's notes are sent the same way while it runs, then the
 * problem it reports picks the message. A map read only in part counts as a failure, just like one
 * that cannot be opened.
 */
#include "cli/MapReading.h"

#include <cstdio>

#include "core/Console.h"
#include "core/MapFile.h"

bool readMapOrExplain(MapDocument& doc, const std::string& path) {
    // The reader's notes (dropped lines, refused patches) go to standard error with the rest of
    // the explanation, so standard output keeps only the command's own result.
    setConsoleSink([](const std::string& text) { std::fputs(text.c_str(), stderr); });
    const MapLoadResult r = readMapForEditing(doc, path, kDefaultPatchTessellation, kDefaultPatchTessellation);
    // The sink covers this one read; later console text does not pass through it.
    setConsoleSink(nullptr);
    using P = MapLoadResult::Problem;
    // The meaning of the result's fields depends on the problem: value is the foreign byte in one
    // case and the number of patches left out in another.
    switch (r.problem) {
    case P::None:
        return true;
    case P::Unreadable:
        std::fprintf(stderr, "divudire-cli: cannot open map file '%s'\n", path.c_str());
        break;
    case P::ForeignByte:
        std::fprintf(stderr, "divudire-cli: '%s' is not a map file: line %zu holds byte 0x%02x, which no map file holds\n",
                     path.c_str(), r.line, r.value);
        break;
    case P::NoEntity:
        std::fprintf(stderr, "divudire-cli: '%s' is not a map file: it holds no entity\n", path.c_str());
        break;
    case P::EndsInsideEntity:
        std::fprintf(stderr, "divudire-cli: '%s' was read only in part: the file ends inside the entity that begins "
                             "on line %zu (last line read: %zu)\n",
                     path.c_str(), r.line, r.lastLine);
        break;
    case P::TooManyEntities:
        std::fprintf(stderr, "divudire-cli: '%s' was read only in part: more than %zu entities, those from line %zu on "
                             "are not read (last line read: %zu)\n",
                     path.c_str(), MapDocument::kMaxEntities, r.line, r.lastLine);
        break;
    case P::PatchBudget:
        // The cast makes the argument match %llu whatever integer type the constant has.
        std::fprintf(stderr, "divudire-cli: '%s' was read only in part: %u patches would pass the budget of %llu "
                             "tessellated triangles and were left out (last line read: %zu)\n",
                     path.c_str(), r.value, static_cast<unsigned long long>(MapDocument::kMaxPatchTriangles),
                     r.lastLine);
        break;
    }
    return false;
}

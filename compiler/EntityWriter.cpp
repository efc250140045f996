/*
 * Builds the entity text in memory, one braced block per entity with its own keys followed by
 * three computed ones, then passes the finished text to the given parts object or, without one, to
 * a file.
 */
#include "compiler/EntityWriter.h"

#include "compiler/LevelText.h"
#include "core/MapFile.h"

namespace {

// Face numbers run over the document in order, so an entity's faces are [begin, end).
void faceRange(const Entity& entity, int& begin, int& end) {
    const Face* first = nullptr;
    const Face* last = nullptr;
    for (const Brush& brush : entity.brushes) {
        // Calling front() or back() on an empty face list is undefined, so a brush without faces
        // must not reach them.
        if (brush.faces.empty()) continue;
        if (first == nullptr) first = &brush.faces.front();
        last = &brush.faces.back();
    }
    // Faces numbered 12 to 19 give 12 and 20; an entity without faces gives 0 and 1.
    begin = first ? first->faceNumber : 0;
    end = last ? last->faceNumber + 1 : 1;
}

}  // namespace

std::string format_entities(const MapDocument& document) {
    PartText out;
    out.line("NEntities: %d", static_cast<int>(document.entities.size()));
    int number = 0;
    for (const Entity& entity : document.entities) {
        out.line("{");
        for (const KeyValue& kv : entity.keys) out.line("\"%s\" \"%s\"", kv.key.c_str(), kv.value.c_str());
        int begin = 0, end = 1;
        faceRange(entity, begin, end);
        out.line("\"entityno\" \"%d\"", number++);
        out.line("\"beginpoly\" \"%d\"", begin);
        out.line("\"endpoly\" \"%d\"", end);
        out.line("}");
    }
    return out.release();
}

bool write_entities(const MapDocument& document, const std::string& path, LevParts* parts) {
    if (parts) return parts->save(path, format_entities(document));
    return writeFileAtomically(path, format_entities(document));
}

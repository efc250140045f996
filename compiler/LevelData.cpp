/*
 * Turns a map document into the text of the "geo" part: a head with the totals, then the brush
 * faces in document order, then the patches entity by entity. levelDataPieces builds that text as
 * an ordered list of pieces, which format_level_data joins into one string and write_level_data
 * either hands to LevParts or joins for a file. Runs of faces are formatted in parallel, each into
 * its own text and error list, and are put back in face order afterwards. Texture numbers come
 * from the material list passed in.
 */
#include "compiler/LevelData.h"

#include <algorithm>

#include "compiler/LevelText.h"
#include "compiler/LightingParallel.h"
#include "core/MapFile.h"

namespace {

constexpr size_t kFacesPerRun = 256;  // small enough to share out evenly on many cores

// Per-point values a face may hold fewer of than points (faces built outside addPoint).
template <typename T>
T pointValue(const std::vector<T>& values, size_t i) {
    return i < values.size() ? values[i] : T{};
}

// Changes the face as well as reading it: deriveAxes has to come before the U and V axis lines are
// printed. Since runs are formatted at the same time, a face must belong to one run only.
void writeFace(PartText& out, Face& face, const MaterialList& materials, CompileLog& log) {
    face.deriveAxes();
    const TextureInfo& t = face.texture;
    const bool detail = t.isDetail();
    out.line("NVerts: %d", static_cast<int>(face.points.size()));
    // A detail face is written with -1 whatever lightmapNumber holds; the same flag selects LDET
    // colours instead of LM coordinates for its points below.
    out.line("LMNO: %d", detail ? -1 : face.lightmapNumber);
    out.line("TEXNO: %d", material_index(materials, t.textureName, log));
    out.line("Normal: %f %f %f", face.normal.x, face.normal.y, face.normal.z);
    out.line("TEXINFO:");
    out.line("NAME: %s", t.textureName.c_str());
    out.line("ROT: %f", t.rotation);
    out.line("U_OFF: %f", t.uOffset);
    out.line("V_OFF: %f", t.vOffset);
    out.line("U_SC: %f", t.uScale);
    out.line("V_SC: %f", t.vScale);
    out.line("U: %f %f %f", face.uAxis.x, face.uAxis.y, face.uAxis.z);
    out.line("V: %f %f %f", face.vAxis.x, face.vAxis.y, face.vAxis.z);
    out.line("FLAGS: %d", t.flags);
    for (size_t i = 0; i < face.points.size(); ++i) {
        const Vector3& p = face.points[i];
        // The "V:" prefix is used twice: before FLAGS it is the V texture axis, after it a point.
        // Only the position tells them apart, so the order of these lines is part of the format.
        out.line("V: %f %f %f", p.x, p.y, p.z);
        if (detail) {
            Vector3 c = pointValue(face.detailColours, i);
            out.line("LDET: %f %f %f", c.x, c.y, c.z);
        } else {
            TexPair lm = pointValue(face.lightmapCoords, i);
            out.line("LM: %f %f", lm.s, lm.t);
        }
    }
}

void writePatch(PartText& out, const Patch& patch, int number, const MaterialList& materials, CompileLog& log) {
    out.line("patch: %d", number);
    out.line("cols: %d", patch.columns);
    out.line("rows: %d", patch.rows);
    out.line("texno: %d", material_index(materials, patch.textureName, log));
    out.line("lmno: %d", patch.lightmapNumber);
    for (const PatchPoint& p : patch.points) {
        out.line("loc: %f %f %f", p.x, p.y, p.z);
        out.line("tex: %f %f", p.s, p.t);
        out.line("lmap: %f %f", p.lightmapS, p.lightmapT);
    }
}

}  // namespace

namespace {
// The text in pieces, one after the other: the totals, runs of faces and the patches.
std::vector<std::string> levelDataPieces(MapDocument& document, const MaterialList& materials, CompileLog& log,
                                         unsigned threads) {
    // Pointers into the document give every face one index across all entities and brushes. No
    // brush or face may be added or removed while they are in use.
    std::vector<Face*> faces;
    int patches = 0;
    for (Entity& entity : document.entities) {
        for (Brush& brush : entity.brushes)
            for (Face& face : brush.faces) faces.push_back(&face);
        patches += static_cast<int>(entity.patches.size());
    }
    const int entities = static_cast<int>(document.entities.size());
    PartText head;
    head.line("TOTPolys: %d", static_cast<int>(faces.size()));
    head.line("TOTPatches: %d", patches);
    head.line("TOTEntities: %d", entities);
    log_progress(log, "\tTotal Polys: %d", static_cast<int>(faces.size()));
    log_progress(log, "\tTotal Patches: %d", patches);
    log_progress(log, "\tTotal Ents: %d", entities);

    // Runs of faces, each with its own text and its own error lines, taken in face order.
    struct Run {
        PartText text;
        std::vector<std::string> errors;
    };
    // Rounded up so that a short last run is kept: 600 faces give (600 + 255) / 256 = 3 runs, the
    // last one covering faces 512 to 599. No faces give no runs.
    std::vector<Run> runs((faces.size() + kFacesPerRun - 1) / kFacesPerRun);
    parallel_items(threads, runs.size(), [&](size_t r, unsigned) {
        Run& run = runs[r];
        // The shared log is not touched from the worker threads; error lines collect in the run
        // and are passed on in order later.
        CompileLog runLog({}, [&run](const std::string& line) { run.errors.push_back(line); });
        const size_t end = std::min(faces.size(), (r + 1) * kFacesPerRun);
        for (size_t i = r * kFacesPerRun; i < end; ++i) {
            Face& face = *faces[i];
            run.text.line("ID: %d", face.faceNumber);
            // A face's number is expected to equal its place in document order. A mismatch is only
            // reported: the face is still written, under its own faceNumber.
            if (face.faceNumber != static_cast<int>(i))
                log_error(runLog, "Potansiyel hata. Poligon sayilari esit degil!!!\n");
            writeFace(run.text, face, materials, runLog);
        }
    });
    std::vector<std::string> pieces;
    pieces.reserve(runs.size() + 2);
    pieces.push_back(head.release());
    // Goes by run index and not by which run finished first, which keeps the text and the error
    // lines the same for any thread count.
    for (Run& run : runs) {
        pieces.push_back(run.text.release());
        for (const std::string& line : run.errors) log.error(line);
    }
    PartText tail;
    for (const Entity& entity : document.entities) {
        // Numbers restart for each entity, so two entities with two patches each give 0, 1, 0, 1.
        int number = 0;
        for (const Patch& patch : entity.patches) writePatch(tail, patch, number++, materials, log);
    }
    pieces.push_back(tail.release());
    return pieces;
}

std::string joined(const std::vector<std::string>& pieces) {
    // The sizes are added up first so the string is allocated once.
    size_t bytes = 0;
    for (const std::string& piece : pieces) bytes += piece.size();
    std::string text;
    text.reserve(bytes);
    for (const std::string& piece : pieces) text += piece;
    return text;
}
}  // namespace

std::string format_level_data(MapDocument& document, const MaterialList& materials, CompileLog& log,
                              unsigned threads) {
    return joined(levelDataPieces(document, materials, log, threads));
}

bool write_level_data(MapDocument& document, const MaterialList& materials, const std::string& path,
                      CompileLog& log, unsigned threads, LevParts* parts) {
    std::vector<std::string> pieces = levelDataPieces(document, materials, log, threads);
    // Held for the LEV as they are: the text is never copied into one string.
    if (parts) return parts->save(path, std::move(pieces));
    return writeFileAtomically(path, joined(pieces));
}

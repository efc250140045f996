#include "compiler/LevelData.h"

#include "compiler/LevelText.h"
#include "core/MapFile.h"

namespace {

// Per-point values a face may hold fewer of than points (faces built outside addPoint).
template <typename T>
T pointValue(const std::vector<T>& values, size_t i) {
    return i < values.size() ? values[i] : T{};
}

void writeFace(PartText& out, Face& face, const MaterialList& materials, CompileLog& log) {
    face.deriveAxes();
    const TextureInfo& t = face.texture;
    const bool detail = t.isDetail();
    out.line("NVerts: %d", static_cast<int>(face.points.size()));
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

std::string format_level_data(MapDocument& document, const MaterialList& materials, CompileLog& log) {
    int faces = 0, patches = 0;
    for (const Entity& entity : document.entities) {
        for (const Brush& brush : entity.brushes) faces += static_cast<int>(brush.faces.size());
        patches += static_cast<int>(entity.patches.size());
    }
    const int entities = static_cast<int>(document.entities.size());
    PartText out;
    out.line("TOTPolys: %d", faces);
    out.line("TOTPatches: %d", patches);
    out.line("TOTEntities: %d", entities);
    log_progress(log, "\tTotal Polys: %d", faces);
    log_progress(log, "\tTotal Patches: %d", patches);
    log_progress(log, "\tTotal Ents: %d", entities);

    int counter = 0;
    for (Entity& entity : document.entities)
        for (Brush& brush : entity.brushes)
            for (Face& face : brush.faces) {
                out.line("ID: %d", face.faceNumber);
                if (face.faceNumber != counter) log_error(log, "Potansiyel hata. Poligon sayilari esit degil!!!\n");
                ++counter;
                writeFace(out, face, materials, log);
            }
    for (const Entity& entity : document.entities) {
        int number = 0;
        for (const Patch& patch : entity.patches) writePatch(out, patch, number++, materials, log);
    }
    return out.release();
}

bool write_level_data(MapDocument& document, const MaterialList& materials, const std::string& path,
                      CompileLog& log) {
    return writeFileAtomically(path, format_level_data(document, materials, log));
}

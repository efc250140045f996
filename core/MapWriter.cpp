/*
 * Turns entities into brace-delimited map text and puts that text on disk. The helpers append to
 * one string passed down by reference, and the file is touched only once the text is complete.
 * Whole-document saves and prefab saves both go through writeEntity, differing only in its
 * selection flag, and both end in writeFileAtomically. Prefab insertion runs the other way: it
 * loads a file into a temporary document, prepares its patches and merges the result into the
 * target.
 */
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

#include "core/Console.h"
#include "core/MapFile.h"

namespace {

// "%f" of a float: std::to_chars in fixed notation with six decimals prints exactly what printf does.
void appendFloat(std::string& out, float v) {
    // The largest float has 39 digits before the point; with a sign, the point and six decimals
    // that makes 47 characters, so 64 is enough.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::fixed, 6);
    if (res.ec == std::errc()) out.append(buf, res.ptr);
    else {
        int n = std::snprintf(buf, sizeof buf, "%f", static_cast<double>(v));
        out.append(buf, static_cast<size_t>(std::max(n, 0)));
    }
}

void appendInt(std::string& out, long long v) {
    // A long long needs at most 20 characters including the sign, so the conversion cannot run out
    // of room and its error code is not checked.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

void appendPoint(std::string& out, const Vector3& p) {
    out += "( ";
    appendFloat(out, p.x);
    out += ' ';
    appendFloat(out, p.y);
    out += ' ';
    appendFloat(out, p.z);
    // The trailing space separates this point from whatever follows, and writeMesh relies on it
    // being the last character.
    out += " ) ";
}

void appendAxis(std::string& out, const Vector3& a, float offset) {
    out += "[ ";
    appendFloat(out, a.x);
    out += ' ';
    appendFloat(out, a.y);
    out += ' ';
    appendFloat(out, a.z);
    out += ' ';
    appendFloat(out, offset);
    out += " ] ";
}

void writeBrush(const Brush& b, std::string& out) {
    out += "{\n";
    for (const Face& f : b.faces) {
        // Besides dropping degenerate faces, this guarantees that points[0] to points[2] exist for
        // the fallback below.
        if (f.points.size() < 3) continue;
        if (f.planePointsFit()) {
            for (const Vector3& p : f.planePoints) appendPoint(out, p);
        } else {
            // Written last to first: the order of three points decides which way their plane's
            // normal points, so swapping two would flip the face.
            appendPoint(out, f.points[2]);
            appendPoint(out, f.points[1]);
            appendPoint(out, f.points[0]);
        }
        out += f.texture.textureName;
        out += ' ';
        appendAxis(out, f.uAxis, f.texture.uOffset);
        appendAxis(out, f.vAxis, f.texture.vOffset);
        appendFloat(out, f.texture.rotation);
        out += ' ';
        appendFloat(out, f.texture.uScale);
        out += ' ';
        appendFloat(out, f.texture.vScale);
        out += ' ';
        appendInt(out, f.texture.flags);
        out += " \"";
        out += f.texture.surface;
        out += "\"\n";
    }
    out += "}\n";
}

void writeMesh(const Mesh& m, std::string& out) {
    out += "{\nmeshDef2\n{\n";
    out += m.name;
    out += '\n';
    out += m.textureName;
    out += "\n( ";
    appendInt(out, static_cast<long long>(m.vertices.size()));
    out += ' ';
    appendInt(out, static_cast<long long>(m.triangles.size()));
    out += " )\n";
    for (const MeshVertex& v : m.vertices) {
        appendPoint(out, v.position);
        // Replaces the space appendPoint left at the end, so each vertex ends its own line.
        out.back() = '\n';
    }
    for (const MeshTriangle& t : m.triangles) {
        out += "( ";
        for (int c = 0; c < 3; ++c) {
            appendInt(out, t.v[c]);
            out += ' ';
        }
        for (int c = 0; c < 3; ++c) {
            appendFloat(out, t.st[c].s);
            out += ' ';
            appendFloat(out, t.st[c].t);
            if (c < 2) out += ' ';
        }
        out += ")\n";
    }
    out += "}\n}\n";
}

void writePatch(const Patch& p, std::string& out) {
    out += "{\npatchDef2\n{\n";
    out += p.textureName;
    out += "\n( ";
    appendInt(out, p.rows);
    out += ' ';
    appendInt(out, p.columns);
    out += " 0 0 0 )\n(\n";
    for (int r = 0; r < p.rows; ++r) {
        out += "( ";
        for (int k = 0; k < p.columns; ++k) {
            const PatchPoint& pt = p.at(r, k);
            out += "( ";
            const float values[5] = {pt.x, pt.y, pt.z, pt.s, pt.t};
            for (float v : values) {
                appendFloat(out, v);
                out += ' ';
            }
            out += ") ";
        }
        out += ")\n";
    }
    out += ")\n}\n}\n";
}

}  // namespace

void writeEntity(const Entity& entity, std::string& out, bool onlySelected) {
    if (onlySelected && !entity.hasSelectedObject()) return;
    out += "{\n";
    for (const KeyValue& kv : entity.keys) {
        // A key with an empty value is left out, so it will not be there after a save and reload.
        if (kv.value.empty()) continue;
        out += '"';
        out += kv.key;
        out += "\" \"";
        out += kv.value;
        out += "\"\n";
    }
    for (const Brush& b : entity.brushes)
        if ((!onlySelected || b.selected) && !b.faces.empty()) writeBrush(b, out);
    for (const Mesh& m : entity.meshes)
        if (!onlySelected || m.selected) writeMesh(m, out);
    for (const Patch& p : entity.patches)
        if (!onlySelected || p.selected) writePatch(p, out);
    out += "}\n";
}

bool writeFileAtomically(const std::string& path, const std::string& text) {
    // The temporary file sits beside the target, so the rename normally stays within one file
    // system; the process id keeps two running programs from sharing a name.
    std::string temp = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file) return false;
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Forces buffered text out now, so that a failure such as a full disk shows in the stream
        // state before the old file is replaced.
        file.flush();
        if (!file) {
            file.close();
            std::remove(temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

std::string MapDocument::saveToText() const {
    std::string out;
    out.reserve(1 << 16);
    for (const Entity& e : entities) writeEntity(e, out, false);
    return out;
}

bool MapDocument::save(const std::string& path) const { return writeFileAtomically(path, saveToText()); }

bool savePrefab(const MapDocument& document, const std::string& path) {
    std::string out;
    // A selected entity is written whole; any other contributes only its selected objects, or
    // nothing when it has none.
    for (const Entity& e : document.entities) writeEntity(e, out, !e.selected);
    if (!writeFileAtomically(path, out)) {
        consolePrint("Failed prefab file: %s!!!\n", path.c_str());
        return false;
    }
    return true;
}

bool insertPrefab(MapDocument& target, const std::string& path, int tessN, int tessM) {
    MapDocument temp;
    Entity world;
    world.setKey("classname", "worldspawn");
    temp.appendEntity(world);
    if (!temp.load(path)) return false;
    // Dropping comes before retessellating, so no work goes into patches that will not be merged.
    // The target is changed only by the final merge, so a failed load leaves it as it was.
    temp.dropPatchesOverBudget(tessN, tessM);
    temp.retessellatePatches(tessN, tessM);
    target.mergeDocument(temp);
    return true;
}

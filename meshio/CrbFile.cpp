/*
 * Writes a map's geometry as a text list of triangles. write_crb walks the entities and hands
 * brush faces, patches and meshes to one CrbWriter, which splits faces into triangles and numbers
 * them in order of arrival. text() puts the total ahead of the collected body, so it has to be
 * called after the last triangle. export_crb builds the whole text in memory before it writes the
 * file.
 */
#include "meshio/CrbFile.h"

#include <cstdio>

#include "meshio/MeshFileIo.h"

namespace {
struct Corner {
    Vector3 p;
    TexPair st;
};

class CrbWriter {
public:
    void triangle(const std::string& texture, const Corner (&corners)[3]) {
        // count_ numbers the triangles from 0 and ends as the total for NUMTRI, while the corners
        // below count from 1.
        appendf("T: %d\n", count_++);
        body_ += "SHDR: ";
        // Appended directly, so a long name is not cut by appendf's line buffer.
        body_ += texture;
        body_ += '\n';
        for (int c = 0; c < 3; ++c)
            appendf("V%d: %f %f %f %f %f\n", c + 1, corners[c].p.x, corners[c].p.y, corners[c].p.z, corners[c].st.s,
                    corners[c].st.t);
    }
    // A mesh's triangles; corners naming a missing vertex are written at the origin.
    void mesh(const Mesh& mesh, const std::string& texture) {
        for (const MeshTriangle& tri : mesh.triangles) {
            Corner corners[3];
            for (int c = 0; c < 3; ++c) {
                if (tri.v[c] < mesh.vertices.size()) corners[c].p = mesh.vertices[tri.v[c]].position;
                corners[c].st = tri.st[c];
            }
            triangle(texture, corners);
        }
    }
    void face(const Face& face) {
        auto corner = [&face](size_t i) {
            return Corner{face.points[i], i < face.texCoords.size() ? face.texCoords[i] : TexPair{}};
        };
        // A fan around corner 0, which suits convex faces: 4 points give (0, 1, 2) and (0, 2, 3),
        // and fewer than 3 give nothing.
        for (size_t m = 1; m + 1 < face.points.size(); ++m) {
            const Corner corners[3] = {corner(0), corner(m), corner(m + 1)};
            triangle(face.texture.textureName, corners);
        }
    }
    std::string text() const {
        char head[32];
        std::snprintf(head, sizeof head, "NUMTRI: %d\n", count_);
        return head + body_;
    }

private:
    void appendf(const char* format, auto... values) {
        char line[512];
        const int n = std::snprintf(line, sizeof line, format, values...);
        // snprintf returns the length the uncut line would have, so the count is capped at the 511
        // characters the buffer can hold.
        if (n > 0) body_.append(line, std::min(size_t(n), sizeof line - 1));
    }
    std::string body_;
    int count_ = 0;
};
}  // namespace

std::string write_crb(const MapDocument& document) {
    CrbWriter out;
    for (const Entity& e : document.entities) {
        for (const Brush& b : e.brushes)
            for (const Face& f : b.faces) out.face(f);
        for (const Patch& p : e.patches) out.mesh(p.mesh, p.textureName);
        for (const Mesh& m : e.meshes) out.mesh(m, m.textureName);
    }
    return out.text();
}

bool export_crb(const MapDocument& document, const std::string& path, std::string* error) {
    std::string reason;
    if (!writeMeshFileBytes(path, write_crb(document), reason)) return failWith(error, reason);
    return true;
}

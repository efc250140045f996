#include "views/SceneHelpers.h"

#include <GL/gl.h>

#include "core/Entity.h"
#include "mesh/Mesh.h"
#include "patch/Patch.h"
#include "views/Cameras.h"
#include "views/SceneColours.h"

namespace {

void vertex(const Vector3& p) { glVertex3f(p.x, p.y, p.z); }

void vertexPointColour(bool selected) {
    if (selected) glColor3f(1.0f, 0.1f, 0.1f);
    else glColor3f(1.0f, 1.0f, 1.0f);
}

// Corners of the box by bit index: bit 0 x, bit 1 y, bit 2 z (0 = minimum).
Vector3 corner(const Vector3& mn, const Vector3& mx, int bits) {
    return {(bits & 1) ? mx.x : mn.x, (bits & 2) ? mx.y : mn.y, (bits & 4) ? mx.z : mn.z};
}

struct BoxSide {
    Vector3 normal;
    int corners[4];  // counter-clockwise seen from outside
};
// Bottom, top, y-minimum, y-maximum, x-minimum, x-maximum.
constexpr BoxSide kBoxSides[6] = {
    {{0, 0, -1}, {0, 2, 3, 1}}, {{0, 0, 1}, {4, 5, 7, 6}}, {{0, -1, 0}, {0, 1, 5, 4}},
    {{0, 1, 0}, {2, 6, 7, 3}},  {{-1, 0, 0}, {0, 4, 6, 2}}, {{1, 0, 0}, {1, 3, 7, 5}},
};

}  // namespace

void setColour(const Vector3& c) { glColor3f(c.x, c.y, c.z); }

void drawBoxOutline(const Vector3& mn, const Vector3& mx, const Vector3& colour) {
    setColour(colour);
    for (const BoxSide& side : kBoxSides) {
        glBegin(GL_LINE_LOOP);
        for (int c : side.corners) vertex(corner(mn, mx, c));
        glEnd();
    }
}

void drawBoxShaded(const Vector3& mn, const Vector3& mx, const Vector3& colour) {
    glBegin(GL_QUADS);
    for (const BoxSide& side : kBoxSides) {
        setColour(colour * shadeFactor(side.normal));
        for (int c : side.corners) vertex(corner(mn, mx, c));
    }
    glEnd();
}

void drawIconBillboard(const Vector3& centre, float side) {
    glTranslatef(centre.x, centre.y, centre.z);
    glPushMatrix();
    GLfloat current[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, current);
    // The transpose of the rotation part cancels the camera's rotation.
    GLfloat inverse[16] = {current[0], current[4], current[8], 0.0f, current[1], current[5], current[9], 0.0f,
                           current[2], current[6], current[10], 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    glMultMatrixf(inverse);
    const float h = side / 2.0f;
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f); glVertex3f(-h, -h, 0.0f);
    glTexCoord2f(1.0f, 1.0f); glVertex3f(h, -h, 0.0f);
    glTexCoord2f(1.0f, 0.0f); glVertex3f(h, h, 0.0f);
    glTexCoord2f(0.0f, 0.0f); glVertex3f(-h, h, 0.0f);
    glEnd();
    glPopMatrix();
    glTranslatef(-centre.x, -centre.y, -centre.z);
}

void drawCentreCross(const Vector3& centre, float edge, const Vector3& colour) {
    const float h = edge / 2.0f;
    const Vector3 mn = centre - Vector3{h, h, h}, mx = centre + Vector3{h, h, h};
    setColour(colour);
    glBegin(GL_LINES);
    for (int bits = 0; bits < 4; ++bits) {  // each corner with its opposite
        vertex(corner(mn, mx, bits));
        vertex(corner(mn, mx, 7 - bits));
    }
    glEnd();
}

void drawDirectionArrow(const Entity& entity) {
    Vector3 direction, origin;
    if (!parseVectorKey(entity, "direction", direction) || !parseVectorKey(entity, "origin", origin)) return;
    const Vector3 end = origin + normalized(direction) * 32.0f;
    glColor3f(0.0f, 1.0f, 0.0f);
    glBegin(GL_LINES);
    vertex(origin);
    vertex(end);
    glEnd();
    glColor3f(1.0f, 1.0f, 1.0f);
    glBegin(GL_POINTS);
    vertex(end);
    glEnd();
}

void drawWorldAxes() {
    glDisable(GL_TEXTURE_2D);
    glBegin(GL_LINES);
    glColor3f(1.0f, 0.2f, 0.3f); glVertex3f(0, 0, 0); glVertex3f(64, 0, 0);
    glColor3f(0.0f, 0.0f, 1.0f); glVertex3f(0, 0, 0); glVertex3f(0, 64, 0);
    glColor3f(0.0f, 1.0f, 0.0f); glVertex3f(0, 0, 0); glVertex3f(0, 0, 64);
    glEnd();
}

void drawCameraMarker(const PerspectiveCamera& camera) {
    Vector3 d, u, r;
    camera.basis(d, u, r);
    const Vector3 p = camera.position;
    const Vector3 ahead = p + d * 32.0f;
    const Vector3 corners[4] = {ahead - r * 20.0f - u * 15.0f, ahead + r * 20.0f - u * 15.0f,
                                ahead + r * 20.0f + u * 15.0f, ahead - r * 20.0f + u * 15.0f};
    glColor3f(0.5f, 0.5f, 0.2f);
    glBegin(GL_LINES);
    for (const Vector3& c : corners) {
        vertex(p);
        vertex(c);
    }
    glEnd();
    glBegin(GL_LINE_LOOP);
    for (const Vector3& c : corners) vertex(c);
    glEnd();
}

void drawVertexPoints(const Mesh& mesh) {
    glBegin(GL_POINTS);
    for (const MeshVertex& v : mesh.vertices) {
        vertexPointColour(v.selected != 0);
        vertex(v.position);
    }
    glEnd();
}

void drawSelectedEdges(const Mesh& mesh) {
    const size_t count = mesh.vertices.size();
    glLineWidth(2.0f);
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_LINES);
    for (const MeshEdge& e : mesh.edges) {
        if (!e.selected || e.v[0] >= count || e.v[1] >= count) continue;
        vertex(mesh.vertices[e.v[0]].position);
        vertex(mesh.vertices[e.v[1]].position);
    }
    glEnd();
    glLineWidth(1.0f);
}

void drawControlPoints(const Patch& patch) {
    if (!patch.isValidGrid()) return;
    glBegin(GL_POINTS);
    for (const PatchPoint& p : patch.points) {
        vertexPointColour(p.selected != 0);
        vertex(p.position());
    }
    glEnd();
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(3, 0x3333);
    glColor3f(1.0f, 1.0f, 1.0f);
    for (int r = 0; r < patch.rows; ++r) {
        glBegin(GL_LINE_STRIP);
        for (int c = 0; c < patch.columns; ++c) vertex(patch.at(r, c).position());
        glEnd();
    }
    for (int c = 0; c < patch.columns; ++c) {
        glBegin(GL_LINE_STRIP);
        for (int r = 0; r < patch.rows; ++r) vertex(patch.at(r, c).position());
        glEnd();
    }
    glDisable(GL_LINE_STIPPLE);
}

void drawTriangleOutlines(const Mesh& mesh, int selectionKind, const Vector3& base, bool reversedCorners) {
    const size_t count = mesh.vertices.size();
    const int order[3] = {0, reversedCorners ? 2 : 1, reversedCorners ? 1 : 2};
    glBegin(GL_TRIANGLES);
    for (const MeshTriangle& t : mesh.triangles) {
        if (t.v[0] >= count || t.v[1] >= count || t.v[2] >= count) continue;
        setColour(triangleOutlineColour(t, selectionKind, base));
        for (int k : order) vertex(mesh.vertices[t.v[k]].position);
    }
    glEnd();
}

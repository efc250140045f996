/*
 * Turns boxes, entities, meshes, patches and a camera into line, point and quad drawing. The wire
 * pieces work out end points and hand them with a colour to the caller's WireSink, while
 * drawBoxShaded and drawIconBillboard issue immediate-mode GL themselves and so need a current
 * context and no open glBegin. Both box functions walk one table of sides, whose corner numbers
 * become positions in corner(). Nothing is kept between calls here.
 */
#include "views/SceneHelpers.h"

#include <GL/gl.h>

#include <vector>

#include "core/Entity.h"
#include "mesh/Mesh.h"
#include "patch/Patch.h"
#include "views/Cameras.h"
#include "views/SceneColours.h"
#include "views/WireSink.h"

namespace {

void vertex(const Vector3& p) { glVertex3f(p.x, p.y, p.z); }

Vector3 vertexPointColour(bool selected) { return selected ? Vector3{1.0f, 0.1f, 0.1f} : Vector3{1.0f, 1.0f, 1.0f}; }

// Corners of the box by bit index: bit 0 x, bit 1 y, bit 2 z (0 = minimum).
Vector3 corner(const Vector3& mn, const Vector3& mx, int bits) {
    // Bits 5 (binary 101) gives maximum x, minimum y, maximum z. Flipping all three bits, 7 -
    // bits, gives the opposite corner.
    return {(bits & 1) ? mx.x : mn.x, (bits & 2) ? mx.y : mn.y, (bits & 4) ? mx.z : mn.z};
}

// The corner order matters twice: neighbours in the list must share a box edge for the outline,
// and the winding must agree with the normal so that face culling treats the quads correctly.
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

void drawBoxOutline(WireSink& sink, const Vector3& mn, const Vector3& mx, const Vector3& colour) {
    for (const BoxSide& side : kBoxSides) {
        // Each box edge belongs to two sides, so the 12 edges go to the sink as 24 segments.
        Vector3 loop[4];
        for (int i = 0; i < 4; ++i) loop[i] = corner(mn, mx, side.corners[i]);
        sink.loop(loop, 4, colour);
    }
}

void drawBoxShaded(const Vector3& mn, const Vector3& mx, const Vector3& colour) {
    glBegin(GL_QUADS);
    for (const BoxSide& side : kBoxSides) {
        // Set once per side: GL keeps the current colour for the four vertices that follow, which
        // shades the side flat.
        setColour(colour * shadeFactor(side.normal));
        for (int c : side.corners) vertex(corner(mn, mx, c));
    }
    glEnd();
}

void drawIconBillboard(const Vector3& centre, float side) {
    // This translation is made before the push, so the pop does not remove it and the opposite
    // translation at the end has to.
    glTranslatef(centre.x, centre.y, centre.z);
    glPushMatrix();
    GLfloat current[16];
    // Read after the translation, so the matrix includes it. The transpose is the inverse only
    // while the view matrix holds pure rotation without scale; the zero last column leaves the
    // centre where it is.
    glGetFloatv(GL_MODELVIEW_MATRIX, current);
    // The transpose of the rotation part cancels the camera's rotation.
    GLfloat inverse[16] = {current[0], current[4], current[8], 0.0f, current[1], current[5], current[9], 0.0f,
                           current[2], current[6], current[10], 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    glMultMatrixf(inverse);
    const float h = side / 2.0f;
    glBegin(GL_QUADS);
    // Texture t runs downwards, 1 at the bottom edge and 0 at the top, so an image stored top row
    // first appears upright.
    glTexCoord2f(0.0f, 1.0f); glVertex3f(-h, -h, 0.0f);
    glTexCoord2f(1.0f, 1.0f); glVertex3f(h, -h, 0.0f);
    glTexCoord2f(1.0f, 0.0f); glVertex3f(h, h, 0.0f);
    glTexCoord2f(0.0f, 0.0f); glVertex3f(-h, h, 0.0f);
    glEnd();
    glPopMatrix();
    glTranslatef(-centre.x, -centre.y, -centre.z);
}

void drawCentreCross(WireSink& sink, const Vector3& centre, float edge, const Vector3& colour) {
    const float h = edge / 2.0f;
    const Vector3 mn = centre - Vector3{h, h, h}, mx = centre + Vector3{h, h, h};
    // Four passes are enough, pairing 0-7, 1-6, 2-5 and 3-4; going on to 7 would draw the same
    // diagonals again.
    for (int bits = 0; bits < 4; ++bits) sink.line(corner(mn, mx, bits), corner(mn, mx, 7 - bits), colour);
}

void drawDirectionArrow(WireSink& sink, const Entity& entity) {
    Vector3 direction, origin;
    // Nothing is drawn unless both keys parse.
    if (!parseVectorKey(entity, "direction", direction) || !parseVectorKey(entity, "origin", origin)) return;
    const Vector3 end = origin + normalized(direction) * 32.0f;
    sink.line(origin, end, {0.0f, 1.0f, 0.0f});
    sink.point(end, {1.0f, 1.0f, 1.0f});
}

void drawWorldAxes(WireSink& sink) {
    const Vector3 o;
    // The colours are reddish for x, blue for y and green for z, not the common red, green, blue
    // order.
    sink.line(o, {64, 0, 0}, {1.0f, 0.2f, 0.3f});
    sink.line(o, {0, 64, 0}, {0.0f, 0.0f, 1.0f});
    sink.line(o, {0, 0, 64}, {0.0f, 1.0f, 0.0f});
}

void drawCameraMarker(WireSink& sink, const PerspectiveCamera& camera) {
    Vector3 d, u, r;
    camera.basis(d, u, r);
    const Vector3 p = camera.position;
    // The marker is a pyramid with its tip at the camera and a 40 x 30 base 32 units ahead. These
    // sizes are fixed and do not follow the camera's field of view.
    const Vector3 ahead = p + d * 32.0f;
    // Listed around the rectangle, so the closing loop does not cross itself.
    const Vector3 corners[4] = {ahead - r * 20.0f - u * 15.0f, ahead + r * 20.0f - u * 15.0f,
                                ahead + r * 20.0f + u * 15.0f, ahead - r * 20.0f + u * 15.0f};
    const Vector3 colour{0.5f, 0.5f, 0.2f};
    for (const Vector3& c : corners) sink.line(p, c, colour);
    sink.loop(corners, 4, colour);
}

void drawVertexPoints(WireSink& sink, const Mesh& mesh) {
    for (const MeshVertex& v : mesh.vertices) sink.point(v.position, vertexPointColour(v.selected != 0));
}

void drawSelectedEdges(WireSink& sink, const Mesh& mesh) {
    const size_t count = mesh.vertices.size();
    for (const MeshEdge& e : mesh.edges) {
        // Edges whose indices lie past the vertex array are skipped, since the lookup below is
        // unchecked.
        if (!e.selected || e.v[0] >= count || e.v[1] >= count) continue;
        sink.line(mesh.vertices[e.v[0]].position, mesh.vertices[e.v[1]].position, {1.0f, 0.0f, 0.0f}, true);
    }
}

void drawControlPoints(WireSink& sink, const Patch& patch) {
    // The loops below index by rows and columns, so an invalid grid draws nothing, not even its
    // points.
    if (!patch.isValidGrid()) return;
    for (const PatchPoint& p : patch.points) sink.point(p.position(), vertexPointColour(p.selected != 0));
    // One buffer is refilled for every strip. A grid of 3 rows and 5 columns gives 3 strips of 5
    // points, then 5 strips of 3.
    std::vector<Vector3> strip;
    for (int r = 0; r < patch.rows; ++r) {
        strip.clear();
        for (int c = 0; c < patch.columns; ++c) strip.push_back(patch.at(r, c).position());
        sink.stippledStrip(strip);
    }
    for (int c = 0; c < patch.columns; ++c) {
        strip.clear();
        for (int r = 0; r < patch.rows; ++r) strip.push_back(patch.at(r, c).position());
        sink.stippledStrip(strip);
    }
}

void drawTriangleOutlines(WireSink& sink, const Mesh& mesh, int selectionKind, const Vector3& base,
                          bool reversedCorners) {
    const size_t count = mesh.vertices.size();
    // Swapping the last two corners reverses the winding but keeps the starting corner.
    const int order[3] = {0, reversedCorners ? 2 : 1, reversedCorners ? 1 : 2};
    for (const MeshTriangle& t : mesh.triangles) {
        // One index out of range drops the whole triangle.
        if (t.v[0] >= count || t.v[1] >= count || t.v[2] >= count) continue;
        const Vector3 c = triangleOutlineColour(t, selectionKind, base);
        const Vector3 loop[3] = {mesh.vertices[t.v[order[0]]].position, mesh.vertices[t.v[order[1]]].position,
                                 mesh.vertices[t.v[order[2]]].position};
        sink.loop(loop, 3, c);
    }
}

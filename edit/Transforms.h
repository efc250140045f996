#pragma once
#include <array>
#include <cstdint>
#include <vector>
#include <functional>
#include "core/Brush.h"
#include "core/Entity.h"
#include "core/Vector3.h"
#include "edit/Selection.h"
#include "mesh/Mesh.h"
#include "patch/Patch.h"

// Which of x, y, z an operation acts on.
using AxisMask = std::array<bool, 3>;
constexpr AxisMask kAllAxes{true, true, true};

// ---- selection-level operations (visit every entity in document order) --------------------
// The caller refreshes the views and the status bar afterwards.

void moveSelection(Selection& selection, const Vector3& delta, const AxisMask& mask = kAllAxes);
// Rotation about the line through the selection centre parallel to axis 'X', 'Y' or 'Z'.
void rotateSelection(Selection& selection, char axis, float angle);
void scaleSelection(Selection& selection, const AxisMask& mask, const Vector3& factors);
// Keeps the named coordinate and reflects the other two through the selection centre.
void mirrorSelection(Selection& selection, char axis);
// side 0 .. 5 picks the dragged face of the selection box (see skewPoint).
void skewSelection(Selection& selection, int side, const Vector3& shear);
// Moves the selection when the box spanned by a and b has the selection's size, else maps it.
void resizeSelection(Selection& selection, const Vector3& cornerA, const Vector3& cornerB);
// Rounds patch control points and mesh vertices of the selection to the grid.
void snapSelectionToGrid(Selection& selection);

// ---- point transforms ----------------------------------------------------------------------

// Rotation by angle (radians) about the line through pivot parallel to axis; p unchanged for
// any other letter.
Vector3 rotatePoint(const Vector3& p, char axis, const Vector3& pivot, float angle);
Vector3 mirrorPoint(const Vector3& p, char axis, const Vector3& pivot);
Vector3 scalePoint(const Vector3& p, const Vector3& pivot, const AxisMask& mask, const Vector3& factors);
// Shear of the box (boxMin, boxMax): side 0/1 drags the -x/+x face, 2/3 y, 4/5 z; the opposite
// face stays in place and the dragged one moves by the full shear.
Vector3 skewPoint(const Vector3& p, const Vector3& boxMin, const Vector3& boxMax, int side,
                  const Vector3& shear);
// Maps the old box onto the new one; a zero new size keeps the old size, a zero old size keeps p.
Vector3 mapPointToBox(const Vector3& p, const Vector3& oldMin, const Vector3& oldMax,
                      const Vector3& newMin, const Vector3& newMax);
float snapToGrid(float value, float grid);

// ---- brushes -------------------------------------------------------------------------------

void translateBrush(Brush& brush, const Vector3& delta, bool lockTexture);

// What translating brushes overwrote that the delta alone does not give back, so the move can
// be undone exactly without a copy of the brushes: the coordinates where (p + d) - d != p, the
// plane point marks, the texture coordinates, bounds and centre as they were, and the offsets
// (with lock) and texture axes wherever reversing the move would not return them.
struct TranslateRecord {
    struct Value {
        uint32_t index;
        float value;
    };
    struct Axes {
        uint32_t face;
        Vector3 uAxis, vAxis, projectionNormal;
    };
    struct Count {
        uint32_t face, count;
    };
    struct Box {
        Bounds bounds;
        Vector3 centre;
    };
    std::vector<Value> points;         // index: point * 3 + axis, counted over the record
    std::vector<Value> offsets;        // index: face * 2, + 1 for v
    std::vector<uint64_t> planePoints; // every face's hasPlanePoints: bit face % 64 of word face / 64
    // Every face's, one face after another: the first texCoordCount; the list keeps its size
    // beyond them so that the next move into this record writes without growing it.
    std::vector<TexPair> texCoords;
    size_t texCoordCount = 0;
    std::vector<Count> texCounts;      // faces whose texture coordinates were not one per point
    std::vector<Axes> axes;
    std::vector<Box> boxes;            // every brush's
    uint32_t faces = 0, pointCount = 0;
    bool moved = false;  // some coordinate took another value

    // Where a reading of the record in recorded order stands.
    struct Cursor {
        uint32_t brush = 0, face = 0, point = 0;
        size_t texCoord = 0, pointValue = 0, offset = 0, count = 0, axes = 0;
    };

    void clear();
    size_t bytes() const;
};
// translateBrush that appends to the record what undoing it needs.
void translateBrush(Brush& brush, const Vector3& delta, bool lockTexture, TranslateRecord& record);
// Puts back a brush translated by delta into the record, brushes in the order they were recorded.
void untranslateBrush(Brush& brush, const Vector3& delta, bool lockTexture, const TranslateRecord& record,
                      TranslateRecord::Cursor& at);
void rotateBrush(Brush& brush, char axis, const Vector3& pivot, float angle, bool lockTexture);
void scaleBrush(Brush& brush, const Vector3& pivot, const AxisMask& mask, const Vector3& factors);
void mirrorBrush(Brush& brush, char axis, const Vector3& pivot);
void skewBrush(Brush& brush, const Vector3& boxMin, const Vector3& boxMax, int side, const Vector3& shear);
void mapBrushToBox(Brush& brush, const Vector3& oldMin, const Vector3& oldMax, const Vector3& newMin,
                   const Vector3& newMax);

// ---- entity origins (nothing happens without an "origin" key) ------------------------------

void moveOrigin(Entity& entity, const Vector3& delta);
void rotateOrigin(Entity& entity, char axis, const Vector3& pivot, float angle);
void scaleOrigin(Entity& entity, const Vector3& pivot, const AxisMask& mask, const Vector3& factors);
void mirrorOrigin(Entity& entity, char axis, const Vector3& pivot);
void skewOrigin(Entity& entity, const Vector3& boxMin, const Vector3& boxMax, int side, const Vector3& shear);
void mapOriginToBox(Entity& entity, const Vector3& oldMin, const Vector3& oldMax, const Vector3& newMin,
                    const Vector3& newMax);

// ---- patches --------------------------------------------------------------------------------

using PointMap = std::function<Vector3(const Vector3&)>;
// Moves the control points (only the selected ones with onlySelected) and tessellates again
// when any moved. Returns whether any moved.
bool transformPatchPoints(Patch& patch, bool onlySelected, const PointMap& map, int tessN, int tessM);

// ---- mesh vertices -------------------------------------------------------------------------

// Which vertices of a mesh a vertex transform moves.
enum class MeshVertexSet : int { All = 0, OfSelectedTriangles = 1, Selected = 2, OfSelectedEdges = 3 };
// The vertex set a transform of the selection uses for a selection kind.
MeshVertexSet vertexSetFor(SelectionKind kind);

// Moves the chosen vertices; normals and bounds follow. Returns whether any vertex was chosen.
bool transformMeshVertices(Mesh& mesh, MeshVertexSet set, const PointMap& map);
// The named vertex transforms; each ends with the mesh's normals and bounds recomputed.
void skewMesh(Mesh& mesh, MeshVertexSet set, const Vector3& boxMin, const Vector3& boxMax, int side,
              const Vector3& shear);
void fitMeshToBox(Mesh& mesh, MeshVertexSet set, const Vector3& oldMin, const Vector3& oldMax,
                  const Vector3& newMin, const Vector3& newMax);
void scaleMesh(Mesh& mesh, MeshVertexSet set, const Vector3& centre, const AxisMask& mask,
               const Vector3& factors);
void moveMesh(Mesh& mesh, MeshVertexSet set, const Vector3& delta);
void mirrorMesh(Mesh& mesh, MeshVertexSet set, char axis, const Vector3& pivot);
void rotateMesh(Mesh& mesh, MeshVertexSet set, char axis, const Vector3& pivot, float angle);

#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include "core/MapDocument.h"
#include "core/Vector3.h"

// What clicks and rectangles select in the modification work mode.
enum class SelectionKind : int { Objects = 0, Triangles = 1, Vertices = 2, Edges = 3 };
// The F6 cycle: objects -> vertices -> triangles -> edges -> objects.
SelectionKind nextSelectionKind(SelectionKind kind);

// Keys held during a click or a rectangle: Shift adds, Ctrl removes, "B" takes whole entities.
struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool wholeEntity = false;  // rectangle selection only
};

// The options the selection and the transforms read; the shell keeps them equal to the options file.
struct EditSettings {
    float gridSpacing = 8.0f;     // smallgrid, used while no grid is shared
    // The grid's one owner (the options' smallgrid) when the editor runs; read through grid().
    const float* sharedGrid = nullptr;
    bool grabFromCenter = false;  // grabfromcenter
    bool lockTexture = true;      // locktex
    int patchTessN = kDefaultPatchTessellation;  // patchtess_n
    int patchTessM = kDefaultPatchTessellation;  // patchtess_m

    float grid() const { return sharedGrid ? *sharedGrid : gridSpacing; }
};

// Class box of a point entity before it is moved by its origin (from the entity definitions).
using ClassBoxFunction = std::function<void(const std::string& className, Vector3& min, Vector3& max)>;
// The box of a class missing from the definitions: -8 .. 8.
void defaultClassBox(const std::string& className, Vector3& min, Vector3& max);
// Class box of an entity with an "origin" and a "classname", moved by the origin; false otherwise.
bool entityBox(const Entity& entity, const ClassBoxFunction& classBox, Vector3& min, Vector3& max);

// The selection of the editing document: the flags live in the objects, the counters here.
class Selection {
public:
    explicit Selection(MapDocument& document);
    ~Selection();  // announces its end on the console
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

    MapDocument& document;
    SelectionKind kind = SelectionKind::Objects;
    EditSettings settings;
    ClassBoxFunction classBox;  // empty: defaultClassBox

    int brushCount = 0;
    int entityCount = 0;
    int meshCount = 0;
    int patchCount = 0;

    // Changing the kind clears every selection.
    void setKind(SelectionKind newKind);
    // Clears every selected flag (objects, vertices, edges, triangles, control points, faces).
    void clearAll();
    void clearFaces();
    void recount();
    // Box around what the current kind has selected; false (box left inverted at the float
    // limits) when nothing counts.
    bool bounds(Vector3& min, Vector3& max) const;
    // Deletes the selected objects (and selected mesh triangles), then clears the selection.
    void deleteSelected();
    // Each face takes its brush's selected flag; everything else is cleared.
    void facesFromBrushes();
    // Copies into destination the keys (without "origin") of every selected entity and of the
    // owner of every selected brush, entity 1 on; pointEntity tells whether the last owner has
    // no brushes. Returns the number of objects counted.
    int gatherKeys(Entity& destination, bool& pointEntity) const;
    // Every selected entity (1 on) takes the source's keys but keeps its own "origin".
    void applyKeys(const Entity& source);
    // The last entity (1 on) holding a selected brush, mesh or patch takes the source's keys.
    void applyKeysToOwner(const Entity& source);
    // "<yok>", the one selected owner's "classname", or "<birden fazla>".
    std::string className() const;

    // Box of a point entity through classBox (false without "origin" and "classname").
    bool entityBox(const Entity& entity, Vector3& min, Vector3& max) const;

private:
    void clearObjectFlags();
};

// Largest float, the extent of an opened rectangle axis and of the empty selection box.
constexpr float kFloatLimit = 3.4028235e38f;

// ---- picking --------------------------------------------------------------------------------

// Mask bits of pickRay; entity boxes, brush faces, patches and loose vertices are always tested.
constexpr unsigned kPickTriangles = 1u | 4u;
constexpr unsigned kPickEdges = 8u;
constexpr unsigned kPickVertices = 16u;
constexpr unsigned kPickAll = 31u;
// Distance beyond which nothing is picked.
constexpr float kPickFar = 99999.9f;

// The nearest hit of a ray. Indices are -1 when empty; a replacement empties every field first.
struct PickResult {
    float distance = kPickFar;
    int entity = -1;        // entity whose class box was hit
    int owner = -1;         // entity holding the brush, mesh or patch that was hit
    int brush = -1;
    int face = -1;
    int mesh = -1;          // -1 with looseVertex set: the document's loose-vertex list
    bool looseVertex = false;
    int vertex = -1;
    int triangle = -1;
    int edge = -1;
    int patch = -1;
    int controlPoint = -1;

    bool hit() const { return entity >= 0 || owner >= 0 || looseVertex; }
};

// Nearest object along the ray (unit direction). Ties go to the object tested first: entities in
// order (class box, brushes, meshes, patches), then the loose vertices.
PickResult pickRay(const MapDocument& document, const Vector3& origin, const Vector3& direction,
                   unsigned mask, const ClassBoxFunction& classBox = {});
// The same pick without any early rejection; the reference the fast pick must agree with.
PickResult pickRayExhaustive(const MapDocument& document, const Vector3& origin,
                             const Vector3& direction, unsigned mask,
                             const ClassBoxFunction& classBox = {});

// Pick mask of a click in the modification work mode for a selection kind.
unsigned clickMask(SelectionKind kind);

// What a click on one object does with the modifiers held.
enum class ClickOutcome { Unchanged, Deselect, Add, Replace };
ClickOutcome clickRule(bool alreadySelected, const Modifiers& modifiers);

// The click of the modification work mode; returns the pick it acted on.
PickResult clickSelect(Selection& selection, const Vector3& origin, const Vector3& direction,
                       const Modifiers& modifiers);
// Rectangle (or click without drag) in an orthographic view; viewAxis 0, 1 or 2 is the depth.
void rectangleSelect(Selection& selection, const Vector3& cornerA, const Vector3& cornerB,
                     int viewAxis, const Modifiers& modifiers);

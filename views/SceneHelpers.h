#pragma once
#include "core/Vector3.h"

struct Entity;
struct Mesh;
struct Patch;
struct PerspectiveCamera;

// Small drawing pieces shared by the three scene styles; each sets its own colours.
void setColour(const Vector3& c);
void drawBoxOutline(const Vector3& min, const Vector3& max, const Vector3& colour);
// Six quads, each in shade factor x colour for its outward normal.
void drawBoxShaded(const Vector3& min, const Vector3& max, const Vector3& colour);
// A camera-facing textured square of side s at the centre (the icon must be bound).
void drawIconBillboard(const Vector3& centre, float side);
// The four body diagonals of a cube of edge `edge` centred at the point.
void drawCentreCross(const Vector3& centre, float edge, const Vector3& colour);
// Green 32-unit line along a "direction" key from the "origin", white point at its end.
void drawDirectionArrow(const Entity& entity);
void drawWorldAxes();
// Where the perspective camera stands and looks, for the orthographic views.
void drawCameraMarker(const PerspectiveCamera& camera);

// One point per vertex, light red when selected, white otherwise.
void drawVertexPoints(const Mesh& mesh);
// Every selected edge as a red line of width 2.
void drawSelectedEdges(const Mesh& mesh);
// Control points coloured as vertex points, then the stippled white control net.
void drawControlPoints(const Patch& patch);
// Every triangle as lines (polygon mode lines must be on), corners in the given order.
// Colours follow the triangle outline rule with the given base colour.
void drawTriangleOutlines(const Mesh& mesh, int selectionKind, const Vector3& base, bool reversedCorners);

#pragma once
#include "core/Vector3.h"

struct Entity;
struct Mesh;
struct Patch;
struct PerspectiveCamera;
class WireSink;

// Small drawing pieces shared by the three scene styles. Lines and points go through a sink.
void setColour(const Vector3& c);
// Each of the six sides as a closed loop of its four corners.
void drawBoxOutline(WireSink& sink, const Vector3& min, const Vector3& max, const Vector3& colour);
// Six quads, each in shade factor x colour for its outward normal.
void drawBoxShaded(const Vector3& min, const Vector3& max, const Vector3& colour);
// A camera-facing textured square of side s at the centre (the icon must be bound).
void drawIconBillboard(const Vector3& centre, float side);
// The four body diagonals of a cube of edge `edge` centred at the point.
void drawCentreCross(WireSink& sink, const Vector3& centre, float edge, const Vector3& colour);
// Green 32-unit line along a "direction" key from the "origin", white point at its end.
void drawDirectionArrow(WireSink& sink, const Entity& entity);
void drawWorldAxes(WireSink& sink);
// Where the perspective camera stands and looks, for the orthographic views.
void drawCameraMarker(WireSink& sink, const PerspectiveCamera& camera);

// One point per vertex, light red when selected, white otherwise.
void drawVertexPoints(WireSink& sink, const Mesh& mesh);
// Every selected edge as a red line of width 2.
void drawSelectedEdges(WireSink& sink, const Mesh& mesh);
// Control points coloured as vertex points, then the stippled white control net, rows then columns.
void drawControlPoints(WireSink& sink, const Patch& patch);
// Every triangle's three sides, corners first, second, third (or first, third, second when
// reversed), coloured by the triangle outline rule with the given base colour.
void drawTriangleOutlines(WireSink& sink, const Mesh& mesh, int selectionKind, const Vector3& base,
                          bool reversedCorners);

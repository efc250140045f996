#pragma once
#include <string>
#include <vector>
#include "compiler/CompileLog.h"
#include "compiler/LevParts.h"
#include "core/Brush.h"
#include "core/Face.h"
#include "core/MapDocument.h"

// Tolerances of the CSG stage.
namespace csg {
constexpr float kSubtractMargin = -0.01f;     // boxes must overlap by more than 0.02
constexpr float kNeighbourMargin = 1.0f;      // boxes may be up to 2.0 apart
constexpr float kDegenerateCut = 0.0001f;     // cross product of a cutting face's first points
constexpr float kBackToBackNormal = 0.001f;   // |n1 + n2| summed over components
constexpr float kBackToBackPlane = 0.001f;    // first point of one face off the other's plane
constexpr float kOverlapSlack = 1.0f;         // polygons overlap test
constexpr float kMinPieceArea = 0.00001f;
constexpr float kDumpVertexEqual = 0.01f;     // Manhattan distance
constexpr float kEdgeEndDistance = 0.01f;     // T-junction: away from both end points
constexpr float kEdgeBoxGrow = 0.01f;
constexpr float kCollinearRelative = 0.0001f;
constexpr size_t kMaxDumpVertices = 200;
}  // namespace csg

// Sets both the cutter and the target flag of every brush to whether its entity's "classname"
// is exactly "worldspawn".
void mark_world_brushes(MapDocument& document);
// The "brs" part in memory: its text in pieces, in order, up to the end of the brush whose error line
// ended the dump early (null when every brush was dumped). Any thread count gives the same pieces.
struct BrushDump {
    std::vector<std::string> pieces;
    const char* error = nullptr;
};
BrushDump format_brush_dump(const MapDocument& document, unsigned threads = 1);
// Logs the dump's error line, then writes the part; false on either.
bool save_brush_dump(BrushDump dump, const std::string& path, CompileLog& log, LevParts* parts = nullptr);
// Writes the "brs" part: every brush as a vertex list and faces indexing it.
bool dump_brushes(const MapDocument& document, const std::string& path, CompileLog& log, LevParts* parts = nullptr,
                  unsigned threads = 1);
// The three steps on the world entity (the first entity): brush subtraction, removal of
// back-to-back faces, T-junction fixing. Candidate pairs come from a spatial index of brush
// bounds and are visited in the same order as a scan of all pairs. Any thread count gives the
// same brushes.
bool run_csg(MapDocument& document, unsigned threads = 1);

// The steps one by one, and the work done on one pair, so that a plain all-pairs scan can be
// checked against the indexed one.
void csg_subtract_brushes(std::vector<Brush>& brushes, unsigned threads = 1);
void csg_remove_back_to_back(std::vector<Brush>& brushes, unsigned threads = 1);
void csg_fix_t_junctions(std::vector<Brush>& brushes, unsigned threads = 1);
// Step 1 for one pair: B is cleared and its parts outside A are appended to fragments.
void csg_subtract(const Brush& a, Brush& b, std::vector<Brush>& fragments);
// Step 2 for one pair (x may be y), including the face clean-up that follows it.
void csg_remove_pair(std::vector<Brush>& brushes, size_t x, size_t y);
// Step 3 for one pair (x may be y).
void csg_fix_pair(std::vector<Brush>& brushes, size_t x, size_t y);
// Whether step 1 takes the pair (A earlier, B later), and whether steps 2 and 3 do.
bool csg_subtract_candidate(const Brush& a, const Brush& b);
bool csg_neighbours(const Brush& x, const Brush& y);

/*
 * Evaluates a grid of quadratic Bezier pieces as a triangle mesh, as single points with normals
 * and as curve lengths. Neighbouring 3 by 3 pieces share a row or column of control points, so 5
 * rows and 3 columns make two pieces down and one across. Tessellating discards the old mesh,
 * samples and welds the pieces, then derives edges, bounds and normals; the patch's own bounds and
 * centre are copied from the result. The mesh stays as it was after a control point changes until
 * it is tessellated again.
 */
#include "patch/Patch.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Random.h"
#include "patch/TessellationWeld.h"

// The three weights sum to 1: x = 0.5 gives 0.25, 0.5 and 0.25. An x outside 0 to 1 is not clamped
// but continues the curve, which evaluateAt uses for its normals.
Vector3 quadraticBezier(const Vector3& p0, const Vector3& p1, const Vector3& p2, float x) {
    float a = (1.0f - x) * (1.0f - x), b = 2.0f * x * (1.0f - x), c = x * x;
    return p0 * a + p1 * b + p2 * c;
}

TexPair quadraticBezier(const TexPair& p0, const TexPair& p1, const TexPair& p2, float x) {
    float a = (1.0f - x) * (1.0f - x), b = 2.0f * x * (1.0f - x), c = x * x;
    return {p0.s * a + p1.s * b + p2.s * c, p0.t * a + p1.t * b + p2.t * c};
}

namespace {

struct PieceSample {
    Vector3 position;
    TexPair st;
    TexPair lightmap;
};

// Piece whose top-left control point is (2i, 2j), evaluated at (sigma across columns, tau across rows).
PieceSample evaluatePiece(const Patch& p, int i, int j, float sigma, float tau) {
    // Each of the three control rows is first reduced to one point at sigma; those three points
    // then form the curve that is evaluated at tau. Texture and lightmap coordinates go through
    // the same two steps.
    Vector3 q[3];
    TexPair qs[3], ql[3];
    for (int r = 0; r < 3; ++r) {
        const PatchPoint& a = p.at(2 * i + r, 2 * j);
        const PatchPoint& b = p.at(2 * i + r, 2 * j + 1);
        const PatchPoint& c = p.at(2 * i + r, 2 * j + 2);
        q[r] = quadraticBezier(a.position(), b.position(), c.position(), sigma);
        qs[r] = quadraticBezier(TexPair{a.s, a.t}, TexPair{b.s, b.t}, TexPair{c.s, c.t}, sigma);
        ql[r] = quadraticBezier(TexPair{a.lightmapS, a.lightmapT}, TexPair{b.lightmapS, b.lightmapT},
                                TexPair{c.lightmapS, c.lightmapT}, sigma);
    }
    return {quadraticBezier(q[0], q[1], q[2], tau), quadraticBezier(qs[0], qs[1], qs[2], tau),
            quadraticBezier(ql[0], ql[1], ql[2], tau)};
}

// Halves the curve at its midpoint c until both end legs are shorter than 4 units, then takes the
// length of the three-leg path. For points at 0, 8 and 16 on a line the legs are 4, so it splits
// once; each half gives 2 + 4 + 2 = 8, together 16.
float curveLength(const Vector3& p0, const Vector3& p1, const Vector3& p2, int depth = 0) {
    Vector3 m01 = (p0 + p1) * 0.5f, m12 = (p1 + p2) * 0.5f, c = (m01 + m12) * 0.5f;
    float a = length(p0 - m01), b = length(p2 - m12);
    // The depth cap only guards against non-finite input; finite curves converge long before it.
    if ((a < 4.0f && b < 4.0f) || depth > 24 || !std::isfinite(a) || !std::isfinite(b))
        return a + length(m01 - m12) + b;
    return curveLength(c, m12, p2, depth + 1) + curveLength(p0, m01, c, depth + 1);
}

}  // namespace

void Patch::tessellate(int n, int m) {
    mesh.vertices.clear();
    mesh.triangles.clear();
    mesh.edges.clear();
    if (isValidGrid() && n > 0 && m > 0) {
        const int piecesDown = (rows - 1) / 2, piecesAcross = (columns - 1) / 2;
        // Each corner of a piece is evaluated and welded once, when the cell order first reaches
        // it. Welding a finite point again later would give the same index (vertices added since
        // come later in the list), so the mesh is the one a weld per cell corner builds.
        const size_t samples = static_cast<size_t>(m + 1) * (n + 1);
        // Borders shared by neighbouring pieces count once. With m = n = 4 on 5 rows and 3 columns
        // this is 5 * 9 = 45 vertices, and the triangle reserve is 64. It is only a size estimate:
        // coincident points weld to fewer vertices, non-finite ones add more.
        const size_t expected = static_cast<size_t>(m * piecesAcross + 1) * (n * piecesDown + 1);
        TessellationWeld weld(expected);
        mesh.vertices.reserve(expected);
        mesh.triangles.reserve(2 * static_cast<size_t>(m) * n * piecesDown * piecesAcross);
        std::vector<PieceSample> sampled(samples);
        std::vector<uint32_t> index(samples);
        enum : char { kUnknown, kSampled, kWelded };
        std::vector<char> known(samples);
        for (int i = 0; i < piecesDown; ++i) {
            for (int j = 0; j < piecesAcross; ++j) {
                // The samples belong to one piece, so they are forgotten here. The weld lives on
                // across pieces and joins the borders of neighbours.
                std::fill(known.begin(), known.end(), kUnknown);
                auto corner = [&](int cc, int dd) -> size_t {
                    const size_t at = static_cast<size_t>(cc) * (n + 1) + dd;
                    if (known[at] == kWelded) return at;
                    // A corner in state kSampled has been evaluated but was not finite: its stored
                    // sample is used again while the vertex is added anew.
                    if (known[at] == kUnknown)
                        sampled[at] = evaluatePiece(*this, i, j, static_cast<float>(cc) / m, static_cast<float>(dd) / n);
                    index[at] = weld.addVertex(mesh, sampled[at].position);
                    // A point that is not finite welds with nothing, not even itself: it is added anew every time.
                    known[at] = isFinite(sampled[at].position) ? kWelded : kSampled;
                    return at;
                };
                auto triangle = [&](size_t a, size_t b, size_t c) {
                    MeshTriangle t;
                    const size_t corners[3] = {a, b, c};
                    for (int k = 0; k < 3; ++k) {
                        t.v[k] = index[corners[k]];
                        t.st[k] = sampled[corners[k]].st;
                        t.lightmap[k] = sampled[corners[k]].lightmap;
                    }
                    mesh.triangles.push_back(t);  // edges follow in one pass below
                };
                for (int c = 0; c < m; ++c) {
                    for (int d = 0; d < n; ++d) {
                        // The order of these four calls decides how the vertices are numbered,
                        // since a corner enters the mesh when first asked for.
                        const size_t v00 = corner(c, d), v01 = corner(c, d + 1);
                        const size_t v10 = corner(c + 1, d), v11 = corner(c + 1, d + 1);
                        // The two triangles share the diagonal from v01 to v10 and wind the same
                        // way; swapping corners in one would turn its normal against the other's.
                        triangle(v00, v01, v10);
                        triangle(v10, v01, v11);
                    }
                }
            }
        }
    }
    // This also runs when the grid or the subdivision counts were refused, so the derived data
    // then belongs to an empty mesh.
    mesh.rebuildEdges();
    mesh.computeBounds();
    mesh.computeNormals();
    bounds = mesh.bounds;
    centre = mesh.centre;
}

bool Patch::evaluateAt(float a, float b, float c, float d, Vector3& position, Vector3& normal) const {
    normal = {1.0f, 0.0f, 0.0f};
    if (!isValidGrid()) return false;
    // Here a and b are positions on a grid of c by d samples, scaled to 0 to 1 over the patch.
    // With c = 9 and two pieces across, a = 4 gives sigma 0.5.
    const float sigma = a / (c - 1.0f), tau = b / (d - 1.0f);
    const int P = (rows - 1) / 2, Q = (columns - 1) / 2;
    for (int i = 0; i < P; ++i) {
        for (int j = 0; j < Q; ++j) {
            float j0 = static_cast<float>(j) / Q, j1 = static_cast<float>(j + 1) / Q;
            float i0 = static_cast<float>(i) / P, i1 = static_cast<float>(i + 1) / P;
            // The tolerance absorbs rounding at piece borders, and the first match wins: sigma 0.5
            // goes to the first of two pieces, with a local value of 1. The negated test also
            // skips NaN, as when c is 1 and a is 0.
            if (!(j0 - 0.01f <= sigma && sigma <= j1 + 0.01f && i0 - 0.01f <= tau && tau <= i1 + 0.01f))
                continue;
            float ls = Q * (sigma - j0), lt = P * (tau - i0);
            position = evaluatePiece(*this, i, j, ls, lt).position;
            // The normal comes from short steps of 0.1 along both directions, down crossed with
            // across. At a piece's far edge the steps reach 1.1, beyond the piece.
            Vector3 A = evaluatePiece(*this, i, j, ls + 0.1f, lt).position;
            Vector3 B = evaluatePiece(*this, i, j, ls, lt + 0.1f).position;
            normal = normalized(cross(B - position, A - position));
            return true;
        }
    }
    return false;
}

void Patch::edgeLengths(float& acrossColumns, float& acrossRows) const {
    acrossColumns = acrossRows = 0.0f;
    if (!isValidGrid()) return;
    const int P = (rows - 1) / 2, Q = (columns - 1) / 2;
    float first = 0.0f, last = 0.0f;
    for (int j = 0; j < Q; ++j) {
        first += curveLength(at(0, 2 * j).position(), at(0, 2 * j + 1).position(), at(0, 2 * j + 2).position());
        last += curveLength(at(2 * P - 2, 2 * j).position(), at(2 * P - 2, 2 * j + 1).position(),
                            at(2 * P - 2, 2 * j + 2).position());
    }
    acrossColumns = std::max(first, last);
    first = last = 0.0f;
    for (int i = 0; i < P; ++i) {
        first += curveLength(at(2 * i, 0).position(), at(2 * i + 1, 0).position(), at(2 * i + 2, 0).position());
        last += curveLength(at(2 * i, 2 * Q - 2).position(), at(2 * i + 1, 2 * Q - 2).position(),
                            at(2 * i + 2, 2 * Q - 2).position());
    }
    acrossRows = std::max(first, last);
}

// Red and green range from 0.40 to 0.69 and blue from 0.10 to 0.19, so the colours stay yellowish.
Vector3 randomPatchColour() {
    float r = 0.40f + 0.01f * static_cast<float>(randomNumber() % 30);
    float g = 0.40f + 0.01f * static_cast<float>(randomNumber() % 30);
    float b = 0.10f + 0.01f * static_cast<float>(randomNumber() % 10);
    return {r, g, b};
}

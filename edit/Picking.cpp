// pickRay: the nearest object along a ray, in the fixed test order.
#include <algorithm>
#include <cmath>
#include <limits>

#include "edit/PickGeometry.h"
#include "edit/Selection.h"

namespace {

// Early rejection of a whole object by its box. The fast pick and the exhaustive pick share
// the test order below and differ only in this policy, so a rejection can only skip objects
// that could not have won.
struct NoCull {
    // Takes the same arguments as BoxCull so that Picker can construct either policy.
    NoCull(const Vector3&, const Vector3&) {}
    bool rejects(const Vector3&, const Vector3&, float, float) const { return false; }
};

// How far outside its box, per unit of distance, each test can still report a hit: the
// ray-face test accepts rays a hair outside the polygon, the point and edge tests a narrow cone.
constexpr float kFaceSlack = 0.001f;
// Must stay above the cone of rayPointDistance (0.01), or a box could be skipped although one of
// its points would still be hit.
constexpr float kPointSlack = 0.011f;
constexpr float kEdgeSlack = 0.02f;
// Gives flat boxes some thickness and covers rounding close to the origin, where the proportional
// slack is nearly zero.
constexpr float kAbsoluteSlack = 0.5f;

class BoxCull {
public:
    BoxCull(const Vector3& origin, const Vector3& direction) : o_(origin), d_(direction) {}

    // True when no test with the given slack can hit anything inside the box at a distance
    // below best.
    bool rejects(const Vector3& boxMin, const Vector3& boxMax, float slack, float best) const {
        // Inverted limits say nothing about where the object is, so it has to be tested.
        if (boxMin.x > boxMax.x || boxMin.y > boxMax.y || boxMin.z > boxMax.z) return false;  // unknown box
        const Vector3 half = (boxMax - boxMin) * 0.5f;
        // Upper bound on the distance from the origin to any point of the box: the distance to its
        // centre plus half its diagonal. The proportional slack is sized for that farthest point.
        const float far = length(boxMin + half - o_) + length(half);
        const float pad = kAbsoluteSlack + slack * far;
        float t0 = -std::numeric_limits<float>::infinity();
        float t1 = std::numeric_limits<float>::infinity();
        for (int a = 0; a < 3; ++a) {
            const float lo = boxMin[a] - pad, hi = boxMax[a] + pad;
            // The ray runs parallel to this pair of planes, so it is either between them for its
            // whole length or never. Handling it here also avoids dividing by zero.
            if (d_[a] == 0.0f) {
                if (o_[a] < lo || o_[a] > hi) return true;
                continue;
            }
            float ta = (lo - o_[a]) / d_[a], tb = (hi - o_[a]) / d_[a];
            // A negative direction component meets the high plane first, so the two are put in
            // order.
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
        }
        // The intervals of the three axes have no common part, or the padded box lies wholly
        // behind the origin.
        if (t1 < t0 || t1 <= 0.0f) return true;
        // The entry distance is lowered again so that a hit the tests report slightly early is not
        // lost. For a ray from the origin along +x and a box x 100..110, y and z -5..5, the face
        // slack gives far of about 113.7, pad 0.61 and t0 99.39, so the box is skipped only once
        // best is below about 98.7.
        return (t0 - pad) * (1.0f - slack) > best;
    }

private:
    Vector3 o_, d_;
};

// One pick: run() walks the document once, and result_ carries the nearest hit so far, whose
// distance also feeds the culling of everything after it. classBox_ is a reference, so the
// function passed in must outlive the Picker.
template <class Cull>
class Picker {
public:
    Picker(const Vector3& origin, const Vector3& direction, unsigned mask, const ClassBoxFunction& classBox)
        : o_(origin), d_(direction), mask_(mask), classBox_(classBox), cull_(origin, direction) {}

    // Entities come in document order and loose vertices last. Since a tie does not replace the
    // best, this order decides between hits at equal distance. The mask limits only the mesh
    // tests; brushes, entity boxes, patches and loose vertices are tried whatever it holds.
    PickResult run(const MapDocument& document) {
        for (size_t e = 0; e < document.entities.size(); ++e) entity(document.entities[e], static_cast<int>(e));
        const Mesh& loose = document.looseVertices;
        // The scan of the bounds runs only when the box would be rejected, so the vertices are
        // skipped only if the rejection rests on bounds that really hold them.
        if (!cull_.rejects(loose.bounds.min, loose.bounds.max, kPointSlack, result_.distance) ||
            !boundsCurrent(loose))
            for (size_t v = 0; v < loose.vertices.size(); ++v)
                if (better(rayPointDistance(loose.vertices[v].position, o_, d_))) {
                    result_.looseVertex = true;
                    result_.vertex = static_cast<int>(v);
                }
        return result_;
    }

private:
    // The loose-vertex list has no owner keeping its bounds current; trust them only when they
    // hold every vertex.
    static bool boundsCurrent(const Mesh& mesh) {
        for (const MeshVertex& v : mesh.vertices)
            if (!insideOrOn(v.position, mesh.bounds)) return false;
        return true;
    }
    static bool insideOrOn(const Vector3& p, const Bounds& b) {
        return p.x >= b.min.x && p.x <= b.max.x && p.y >= b.min.y && p.y <= b.max.y && p.z >= b.min.z &&
               p.z <= b.max.z;
    }

    // A candidate replaces the best only when strictly nearer; the result is emptied first.
    bool better(float distance) {
        // Negative distances are misses. Writing the comparison as a negated less-than also turns
        // away a NaN, which would otherwise become a best that nothing could beat.
        if (distance < 0.0f || !(distance < result_.distance)) return false;
        // Clears the indices of the previous winner, so a caller must fill in its own after this
        // returns true, not before.
        result_ = PickResult();
        result_.distance = distance;
        return true;
    }

    void entity(const Entity& entity, int index) {
        Vector3 boxMin, boxMax;
        // An entity without a classname or origin has no box of its own, but its brushes, meshes
        // and patches are still tested below.
        if (entityBox(entity, classBox_, boxMin, boxMax) &&
            !cull_.rejects(boxMin, boxMax, kFaceSlack, result_.distance))
            entityBoxSides(boxMin, boxMax, index);
        for (size_t b = 0; b < entity.brushes.size(); ++b) {
            const Brush& brush = entity.brushes[b];
            if (cull_.rejects(brush.bounds.min, brush.bounds.max, kFaceSlack, result_.distance)) continue;
            for (size_t f = 0; f < brush.faces.size(); ++f) {
                const Face& face = brush.faces[f];
                // The normal and points come from the stored face, so both must be up to date with
                // the brush.
                if (better(rayFaceDistance(face.normal, face.points.data(), face.points.size(), o_, d_))) {
                    result_.owner = index;
                    result_.brush = static_cast<int>(b);
                    result_.face = static_cast<int>(f);
                }
            }
        }
        for (size_t m = 0; m < entity.meshes.size(); ++m) meshHits(entity.meshes[m], index, static_cast<int>(m));
        for (size_t p = 0; p < entity.patches.size(); ++p) patchHits(entity.patches[p], index, static_cast<int>(p));
    }

    void entityBoxSides(const Vector3& lo, const Vector3& hi, int index) {
        // Four-point sides with outward normals -z, +z, -y, +y, -x, +x.
        const Vector3 sides[6][4] = {
            {{lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}},
            {{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}},
            {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}},
            {{lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}},
            {{lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}},
            {{hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}},
        };
        // Must stay in the same order as sides, since both are read with the same index.
        const Vector3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
        // A box hit is recorded in entity, while a hit on a brush, mesh or patch records its
        // entity in owner. That is how the two are told apart.
        for (int s = 0; s < 6; ++s)
            if (better(rayFaceDistance(normals[s], sides[s], 4, o_, d_))) result_.entity = index;
    }

    void meshHits(const Mesh& mesh, int owner, int index) {
        const Vector3& lo = mesh.bounds.min;
        const Vector3& hi = mesh.bounds.max;
        // Writes owner and mesh again on every improvement, because better() has just emptied the
        // result. The caller then adds the triangle, edge or vertex index.
        auto take = [&](float distance) {
            if (!better(distance)) return false;
            result_.owner = owner;
            result_.mesh = index;
            return true;
        };
        // Each kind is culled separately, as its slack differs and the best distance may have
        // shrunk since the last one. Triangles go first, so an edge or vertex at exactly the same
        // distance does not displace them.
        if ((mask_ & kPickTriangles) && !cull_.rejects(lo, hi, kFaceSlack, result_.distance))
            for (size_t t = 0; t < mesh.triangles.size(); ++t)
                if (take(mesh.pickTriangle(t, o_, d_))) result_.triangle = static_cast<int>(t);
        const size_t count = mesh.vertices.size();
        if ((mask_ & kPickEdges) && !cull_.rejects(lo, hi, kEdgeSlack, result_.distance))
            for (size_t e = 0; e < mesh.edges.size(); ++e) {
                const MeshEdge& edge = mesh.edges[e];
                // Skips an edge that names a vertex beyond the list, which would otherwise be read
                // out of bounds.
                if (edge.v[0] >= count || edge.v[1] >= count) continue;
                if (take(rayEdgeDistance(mesh.vertices[edge.v[0]].position, mesh.vertices[edge.v[1]].position,
                                         o_, d_)))
                    result_.edge = static_cast<int>(e);
            }
        if ((mask_ & kPickVertices) && !cull_.rejects(lo, hi, kPointSlack, result_.distance))
            for (size_t v = 0; v < count; ++v)
                if (take(rayPointDistance(mesh.vertices[v].position, o_, d_))) result_.vertex = static_cast<int>(v);
    }

    // The surface is tried before the control points, so a point replaces the surface hit only
    // when it is strictly nearer. A surface hit leaves controlPoint as the emptied result has it.
    void patchHits(const Patch& patch, int owner, int index) {
        const Mesh& mesh = patch.mesh;
        if (!cull_.rejects(mesh.bounds.min, mesh.bounds.max, kFaceSlack, result_.distance))
            for (size_t t = 0; t < mesh.triangles.size(); ++t)
                if (better(mesh.pickTriangle(t, o_, d_))) {
                    result_.owner = owner;
                    result_.patch = index;
                }
        // Control points can lie off the curved surface, outside the mesh bounds, so they get a
        // box of their own.
        Bounds controls;
        for (const PatchPoint& p : patch.points) controls.add(p.position());
        if (cull_.rejects(controls.min, controls.max, kPointSlack, result_.distance)) return;
        for (size_t c = 0; c < patch.points.size(); ++c)
            if (better(rayPointDistance(patch.points[c].position(), o_, d_))) {
                result_.owner = owner;
                result_.patch = index;
                result_.controlPoint = static_cast<int>(c);
            }
    }

    Vector3 o_, d_;
    unsigned mask_;
    const ClassBoxFunction& classBox_;
    Cull cull_;
    PickResult result_;
};

}  // namespace

// direction should be a unit vector, since the point test reports its projection onto it as the
// distance.
PickResult pickRay(const MapDocument& document, const Vector3& origin, const Vector3& direction, unsigned mask,
                   const ClassBoxFunction& classBox) {
    return Picker<BoxCull>(origin, direction, mask, classBox).run(document);
}

// Runs the same tests in the same order without skipping any box, so it also finds objects whose
// stored bounds are out of date.
PickResult pickRayExhaustive(const MapDocument& document, const Vector3& origin, const Vector3& direction,
                             unsigned mask, const ClassBoxFunction& classBox) {
    return Picker<NoCull>(origin, direction, mask, classBox).run(document);
}

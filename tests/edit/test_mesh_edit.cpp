// The mesh operations over the document: conversions, triangles from points, separating,
// extruding and naming. Every case ends with the index check of every mesh.
#include <gtest/gtest.h>

#include "core/Console.h"
#include "edit/MeshEdit.h"
#include "mesh/MeshBuilder.h"
#include "test_selection_fixtures.h"

using namespace fixtures;

namespace {

// Walks the meshes of every entity, not just the world's, so an operation that damaged a mesh
// elsewhere in the document would show up too. The failing mesh is reported by name.
void expectIndicesValid(const MapDocument& doc) {
    for (const Entity& e : doc.entities)
        for (const Mesh& m : e.meshes) EXPECT_TRUE(meshIndicesValid(m)) << m.name;
}

// Path and name get the same string, so a test can recognise a mesh textured from this by
// comparing its textureName with "tex/current".
TextureInfo currentTexture(const std::string& path = "tex/current") {
    TextureInfo t;
    t.texturePath = t.textureName = path;
    return t;
}

// Console lines written while fn runs.
template <class Fn>
std::string console(Fn fn) {
    std::string text;
    // The sink appends to a local by reference, so it must not outlive this call: it is replaced
    // with an empty one before the text is returned.
    setConsoleSink([&](const std::string& s) { text += s; });
    fn();
    setConsoleSink({});
    return text;
}

// The counts assume shared corners: 8 vertices, 6 faces of 2 triangles make 12, and the cube's 12
// edges plus one diagonal per face make 18.
TEST(BrushesToMeshes, CubeBecomesEightVerticesTwelveTrianglesEighteenEdges) {
    CountingResolver resolver;
    MapDocument doc = worldWith({box({0, 0, 0}, {16, 16, 16}), box({32, 0, 0}, {48, 16, 16})});
    // Both boxes get their face slots before the conversion, twelve in all, so that the slot count
    // further down can tell released slots from slots that were never loaded.
    loadAll(doc);
    doc.world().brushes[0].selected = 1;
    // Taken as a copy because the conversion removes the selected brush: afterwards index 0 is the
    // other box.
    const Brush source = doc.world().brushes[0];
    EXPECT_EQ(brushes_to_meshes(doc), 1);
    ASSERT_EQ(doc.world().brushes.size(), 1u);
    ASSERT_EQ(doc.world().meshes.size(), 1u);
    const Mesh& m = doc.world().meshes[0];
    EXPECT_EQ(m.vertices.size(), 8u);
    EXPECT_EQ(m.triangles.size(), 12u);
    EXPECT_EQ(m.edges.size(), 18u);
    EXPECT_EQ(m.textureName, source.faces[0].texture.textureName);
    EXPECT_EQ(m.colour, source.colour);
    EXPECT_EQ(m.bounds.max, (Vector3{16, 16, 16}));
    EXPECT_TRUE(m.selected);
    // Normals are the faces' and agree with the winding; texture coordinates are the faces'.
    Mesh recomputed = m;
    // Recomputing on a copy gives the normals that follow from the winding. A dot product near 1
    // means the stored unit normal points the same way; a flipped triangle would give -1.
    recomputed.computeNormals();
    for (size_t i = 0; i < m.triangles.size(); ++i) EXPECT_NEAR(dot(m.triangles[i].normal, recomputed.triangles[i].normal), 1, 1e-5f);
    EXPECT_EQ(m.triangles[0].st[0], source.faces[0].texCoords[0]);
    // The brush's six face slots went, the mesh holds one.
    EXPECT_EQ(resolver.live(), 6 + 1);
    // The only selected brush went in the first call. The new mesh is selected, but it is no
    // brush, so a second call finds nothing to convert.
    EXPECT_EQ(brushes_to_meshes(doc), 0) << "nothing selected: nothing changes";
    EXPECT_EQ(doc.world().brushes.size(), 1u);
    expectIndicesValid(doc);
}

// Only the first patch is selected and only it holds a slot. The unselected one must stay, and one
// live slot at the end belongs to the new mesh; two would mean the patch had kept its own.
TEST(PatchesToMeshes, CopiesTheTessellation) {
    CountingResolver resolver;
    MapDocument doc = worldWith({});
    Patch p = flatPatch(0, 0, 32, 32, 8);
    p.textureSlot = resolver.load(p.texturePath);
    p.selected = 1;
    doc.world().addPatch(p);
    doc.world().addPatch(flatPatch(64, 0, 96, 32, 8));
    EXPECT_EQ(patches_to_meshes(doc), 1);
    ASSERT_EQ(doc.world().patches.size(), 1u);
    ASSERT_EQ(doc.world().meshes.size(), 1u);
    const Mesh& m = doc.world().meshes[0];
    EXPECT_EQ(m.triangles.size(), p.mesh.triangles.size());
    EXPECT_EQ(m.textureName, "tex/patch");
    EXPECT_NE(m.name, p.mesh.name);
    EXPECT_EQ(resolver.live(), 1) << "the patch's slot released, the mesh's loaded";
    expectIndicesValid(doc);
}

TEST(InvertTrianglesOverTheDocument, SelectedTrianglesAndSelectedMeshes) {
    MapDocument doc = worldWith({});
    doc.world().addMesh(quadMesh(0, 0, 8, 8, 0, "a"));
    doc.world().addMesh(quadMesh(0, 0, 8, 8, 4, "b"));
    doc.world().meshes[0].triangles[1].selected = 1;
    doc.world().meshes[1].selected = 1;
    // One triangle picked in the first mesh and both of the wholly selected second one: 1 + 2 = 3.
    // The unpicked triangle of the first mesh must still face up.
    EXPECT_EQ(invert_triangles(doc), 3);
    EXPECT_GT(doc.world().meshes[0].triangles[0].normal.z, 0);
    EXPECT_LT(doc.world().meshes[0].triangles[1].normal.z, 0);
    EXPECT_LT(doc.world().meshes[1].triangles[0].normal.z, 0);
    expectIndicesValid(doc);
}

// The points are counted as distinct positions, not as flags: in the case of the loose vertex
// 0.004 from a mesh corner four vertices are selected, yet they make three points and a triangle.
TEST(MakeTriangle, NeedsExactlyThreeDistinctPoints) {
    const struct {
        const char* name;
        std::vector<int> meshVertices;   // selected vertices of the world's quad mesh
        std::vector<Vector3> loose;      // selected loose vertices
        MakeTriangleResult result;
        const char* console;
        size_t meshes;                   // world meshes afterwards
    } cases[] = {
        {"three of the mesh", {0, 1, 2}, {}, MakeTriangleResult::Made, "", 1},
        {"two and a loose one", {0, 1}, {{4, 9, 0}}, MakeTriangleResult::Made, "", 1},
        {"loose only: a new mesh", {}, {{0, 0, 20}, {8, 0, 20}, {0, 8, 20}}, MakeTriangleResult::Made, "", 2},
        {"a loose one on a mesh point", {0, 1, 2}, {{0.004f, 0, 0}}, MakeTriangleResult::Made, "", 1},
        {"four", {0, 1, 2, 3}, {}, MakeTriangleResult::TooManyPoints, "Exceeded 3pts\n", 1},
        {"two", {0, 1}, {}, MakeTriangleResult::TooFewPoints, "Only 2 pts\n", 1},
        {"none", {}, {}, MakeTriangleResult::TooFewPoints, "Only 0 pts\n", 1},
    };
    for (const auto& c : cases) {
        MapDocument doc = worldWith({});
        doc.world().addMesh(quadMesh(0, 0, 8, 8, 0));
        for (int v : c.meshVertices) doc.world().meshes[0].vertices[v].selected = 1;
        // addVertex returns the index of the new vertex, and it runs before the subscript is
        // applied, so the flag lands on the right element even when the list grows.
        for (const Vector3& p : c.loose) doc.looseVertices.vertices[doc.looseVertices.addVertex(p)].selected = 1;
        MakeTriangleResult result{};
        EXPECT_EQ(console([&] { result = make_triangle(doc, currentTexture()); }), c.console) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
        ASSERT_EQ(doc.world().meshes.size(), c.meshes) << c.name;
        const Mesh& target = doc.world().meshes.back();
        // A refused call leaves the quad's 2 triangles, a mesh made from loose points alone holds
        // 1, and a triangle added to the quad makes 2 + 1 = 3.
        const size_t expected = c.result != MakeTriangleResult::Made ? 2 : c.meshes == 2 ? 1 : 3;
        EXPECT_EQ(target.triangles.size(), expected) << c.name;
        if (c.result == MakeTriangleResult::Made) {
            EXPECT_TRUE(target.triangles.back().selected);
            EXPECT_NEAR(length(target.triangles.back().normal), 1, 1e-5f) << c.name;
        }
        if (c.meshes == 2) {
            EXPECT_EQ(target.textureName, "tex/current");
        }
        expectIndicesValid(doc);
    }
}

// A mesh that loses all its triangles goes away. With all of the first selected, 2 - 1 + 1 leaves
// 2 meshes; with one triangle and the whole second mesh, 1 + 2 = 3 triangles move and again 2
// meshes remain.
TEST(SeparateSelection, MovesSelectedTrianglesIntoOneNewMesh) {
    const struct {
        const char* name;
        std::vector<int> triangles;  // selected in the first mesh
        bool secondMeshSelected;
        int moved;
        size_t meshes;               // world meshes afterwards
    } cases[] = {
        {"nothing", {}, false, 0, 2},
        {"one of two", {0}, false, 1, 3},
        {"all of the first", {0, 1}, false, 2, 2},
        {"one and a whole mesh", {1}, true, 3, 2},
    };
    for (const auto& c : cases) {
        CountingResolver resolver;
        MapDocument doc = worldWith({});
        for (float z : {0.0f, 16.0f}) {
            Mesh m = quadMesh(0, 0, 8, 8, z);
            m.textureSlot = resolver.load(m.texturePath);
            doc.world().addMesh(m);
        }
        for (int t : c.triangles) doc.world().meshes[0].triangles[t].selected = 1;
        doc.world().meshes[1].selected = c.secondMeshSelected;
        EXPECT_EQ(separate_selection(doc, currentTexture()), c.moved) << c.name;
        ASSERT_EQ(doc.world().meshes.size(), c.meshes) << c.name;
        size_t triangles = 0;
        for (const Mesh& m : doc.world().meshes) triangles += m.triangles.size();
        // Two quads of two triangles each: the sum stays 4 however they are shared out.
        EXPECT_EQ(triangles, 4u) << c.name << ": no triangle lost or doubled";
        // When nothing moved, the last mesh is still the second quad, so the checks on a new mesh
        // would not apply.
        if (c.moved) {
            const Mesh& separated = doc.world().meshes.back();
            EXPECT_EQ(separated.triangles.size(), static_cast<size_t>(c.moved));
            EXPECT_EQ(separated.textureName, "tex/current");
            EXPECT_GE(separated.textureSlot, 0);
        }
        expectIndicesValid(doc);
    }
}

TEST(ExtrudeOverTheDocument, ProjectsTheNewTrianglesAndRefusesZero) {
    MapDocument doc = worldWith({});
    doc.world().addMesh(quadMesh(0, 0, 64, 64, 0));
    for (MeshTriangle& t : doc.world().meshes[0].triangles) t.selected = 1;
    // A zero direction and, next, zero segments must each return 0 and leave the mesh as it was.
    EXPECT_EQ(extrude(doc, {0, 0, 0}, 1, ExtrudeMode::TriangleBorders, currentTexture()), 0);
    EXPECT_EQ(extrude(doc, {0, 0, 64}, 0, ExtrudeMode::TriangleBorders, currentTexture()), 0);
    EXPECT_EQ(doc.world().meshes[0].triangles.size(), 2u);
    EXPECT_EQ(extrude(doc, {0, 0, 64}, 2, ExtrudeMode::TriangleBorders, currentTexture()), 2);
    const Mesh& m = doc.world().meshes[0];
    // The quad's 2 triangles stay, and each of 2 segments adds a wall of 2 triangles along each of
    // the 4 outer edges: 2 + 16 = 18. The diagonal is shared by both selected triangles, so it is
    // no border and gets no wall.
    EXPECT_EQ(m.triangles.size(), 2u + 2 * 4 * 2);
    // The walls' coordinates come from projecting along their normals: 64 units over a 64-texel
    // texture span one repetition.
    float lo = 1e9f, hi = -1e9f;
    // Starts after the quad's own two triangles, so only the walls' coordinates are measured.
    for (size_t i = 2; i < m.triangles.size(); ++i)
        for (const TexPair& st : m.triangles[i].st) lo = std::min(lo, st.t), hi = std::max(hi, st.t);
    EXPECT_NEAR(hi - lo, 1.0f, 1e-4f);
    // The direction is the whole height, not the height of one segment: two segments still end at
    // 64.
    EXPECT_EQ(m.bounds.max.z, 64.0f);
    expectIndicesValid(doc);
}

TEST(MeshNames, GetAndSetOnTheSelectedMeshes) {
    MapDocument doc = worldWith({});
    doc.world().addMesh(quadMesh(0, 0, 8, 8, 0, "first"));
    doc.world().addMesh(quadMesh(0, 0, 8, 8, 0, std::string(80, 'n')));
    std::string name = "unchanged";
    // With no mesh selected the count is 0 and the caller's string must be left alone.
    EXPECT_EQ(selected_mesh_name(doc, name), 0);
    EXPECT_EQ(name, "unchanged");
    doc.world().meshes[0].selected = doc.world().meshes[1].selected = 1;
    EXPECT_EQ(selected_mesh_name(doc, name), 2);
    EXPECT_EQ(name, std::string(64, 'n')) << "the last selected, cut to 64";
    // The setter cuts the 100 characters to the mesh's limit.
    set_selected_mesh_name(doc, std::string(100, 'x'));
    EXPECT_EQ(doc.world().meshes[0].name, std::string(Mesh::kMaxNameLength, 'x'));
}

}  // namespace

/*
 * Checks generated meshes by their geometry: winding, normals, bounds and vertex counts, instead
 * of comparing stored vertex data. One helper tests the closed solids triangle by triangle; open
 * shapes such as planes and ribbons are tested against the direction they should face. Further
 * tests feed in bad sizes, indices and frames and expect a usable fallback or an empty mesh. The
 * last part covers the component that holds a mesh, above all what a copied object shares with its
 * original.
 */
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "support/TestWorld.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>

using namespace engine;

namespace {

/// Checks what every generated closed, convex, origin-centred mesh must satisfy: valid indices,
/// unit normals, and every triangle wound and lit outwards (its face normal agrees with its
/// vertex normals and points away from the centre).
void ExpectOutwardConvex(const Mesh& mesh, const std::string& what) {
    std::string error;
    // Validation comes first because the loops below index the vertex array without checks. A
    // failed ASSERT leaves only this helper, so the calling test carries on after it.
    ASSERT_TRUE(mesh.Validate(error)) << what << ": " << error;
    ASSERT_EQ(mesh.Normals().size(), mesh.Vertices().size()) << what;
    const auto& v = mesh.Vertices();
    const auto& n = mesh.Normals();
    for (int s = 0; s < mesh.SubmeshCount(); ++s) {
        const auto& idx = mesh.Indices(s);
        for (size_t t = 0; t < idx.size(); t += 3) {
            glm::vec3 a = v[idx[t]], b = v[idx[t + 1]], c = v[idx[t + 2]];
            // The cross product follows the winding order, and its length is twice the triangle's
            // area, so a length near zero means a collapsed triangle.
            glm::vec3 face = glm::cross(b - a, c - a);
            ASSERT_GT(glm::length(face), 1e-7f) << what << ": degenerate triangle " << t / 3;
            glm::vec3 centroid = (a + b + c) / 3.0f;
            // Works because the shape is convex and centred on the origin: the centroid, read as a
            // vector, then points outwards. For a mesh placed elsewhere the test would mean
            // nothing.
            EXPECT_GT(glm::dot(face, centroid), 0.0f) << what << ": triangle " << t / 3 << " faces inwards";
            for (int k = 0; k < 3; ++k) {
                glm::vec3 vn = n[idx[t + k]];
                EXPECT_NEAR(glm::length(vn), 1.0f, 1e-4f) << what;
                // Asks for the same side only, not for equality, so smooth normals would pass as
                // well.
                EXPECT_GT(glm::dot(vn, face), 0.0f) << what << ": normal disagrees with winding";
            }
        }
    }
}

// Six faces with four corners each give 24 vertices: a corner cannot be shared between faces,
// since each face needs its own normal there. The sizes are full lengths, so 2, 4 and 6 reach 1, 2
// and 3 from the centre.
TEST(Mesh, BoxHas24VerticesAnd12OutwardTriangles) {
    Mesh box = Mesh::Box({2, 4, 6});
    EXPECT_EQ(box.Vertices().size(), 24u);
    EXPECT_EQ(box.TriangleCount(), 12u);
    ExpectOutwardConvex(box, "box");
    EXPECT_EQ(box.GetBounds().min, glm::vec3(-1, -2, -3));
    EXPECT_EQ(box.GetBounds().max, glm::vec3(1, 2, 3));
}

TEST(Mesh, LatheShapesAreClosedOutwardAndFlatShaded) {
    // The extents are half sizes. A cylinder of height 2 reaches 1.0 on Y, and a capsule's height
    // includes its caps, so height 3 reaches 1.5. The short capsule asks for height 0.5 with
    // radius 1, less than its two caps need, and ends up as tall as a sphere of that radius.
    struct Case {
        const char* name;
        Mesh mesh;
        glm::vec3 extents;
    } cases[] = {
        // Segment counts are multiples of 4 so that the rims reach the full radius on X and Z.
        {"cylinder", Mesh::Cylinder(0.5f, 2.0f, 8), {0.5f, 1.0f, 0.5f}},
        {"cone", Mesh::Cone(1.0f, 3.0f, 8), {1.0f, 1.5f, 1.0f}},
        {"sphere", Mesh::Sphere(1.0f, 12, 6), {1.0f, 1.0f, 1.0f}},
        {"capsule", Mesh::Capsule(0.5f, 3.0f, 8, 6), {0.5f, 1.5f, 0.5f}},
        {"short capsule", Mesh::Capsule(1.0f, 0.5f, 8, 4), {1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        ExpectOutwardConvex(c.mesh, c.name);
        glm::vec3 e = c.mesh.GetBounds().Extents();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(e[i], c.extents[i], 0.02f) << c.name << " axis " << i;
        }
        // Flat shading: the three normals of every triangle are equal.
        const auto& idx = c.mesh.Indices(0);
        const auto& n = c.mesh.Normals();
        for (size_t t = 0; t < idx.size(); t += 3) {
            EXPECT_EQ(n[idx[t]], n[idx[t + 1]]) << c.name;
            EXPECT_EQ(n[idx[t]], n[idx[t + 2]]) << c.name;
        }
    }
    EXPECT_EQ(Mesh::Cylinder(1, 1, 8).TriangleCount(), 8u * 4u)
        << "two per side, one per cap segment each end";
    // Six side triangles that meet at the tip, plus six for the base.
    EXPECT_EQ(Mesh::Cone(1, 1, 6).TriangleCount(), 12u);
}

TEST(Mesh, PlaneAndQuadFaceTheirDocumentedWays) {
    // Three cells along each side make 4 × 4 = 16 grid points and 9 cells of two triangles, 18 in
    // all.
    Mesh plane = Mesh::Plane({4, 2}, 3);
    EXPECT_EQ(plane.Vertices().size(), 16u);
    EXPECT_EQ(plane.TriangleCount(), 18u);
    Mesh quad = Mesh::Quad({1, 1});
    EXPECT_EQ(quad.Vertices().size(), 4u);
    // The pairs hold pointers, so the loop looks at the two meshes above without copying them.
    // Winding and stored normals are checked separately, because either could be wrong while the
    // other is right.
    for (auto [mesh, facing] :
         {std::pair{&plane, glm::vec3(0, 1, 0)}, std::pair{&quad, glm::vec3(0, 0, -1)}}) {
        const auto& v = mesh->Vertices();
        const auto& idx = mesh->Indices(0);
        for (size_t t = 0; t < idx.size(); t += 3) {
            glm::vec3 face = glm::cross(v[idx[t + 1]] - v[idx[t]], v[idx[t + 2]] - v[idx[t]]);
            EXPECT_GT(glm::dot(face, facing), 0.0f);
        }
        for (auto& n : mesh->Normals()) {
            EXPECT_EQ(n, facing);
        }
    }
    EXPECT_EQ(plane.GetBounds().Size(), glm::vec3(4, 0, 2));
}

TEST(Mesh, BadSizesFallBackInsteadOfNaN) {
    // Mixes NaN, negative and zero sizes with segment counts too low to form a solid. The test
    // asks for a valid mesh that is not empty and leaves the replacement sizes open.
    for (Mesh m : {Mesh::Box({NAN, -2, 0}), Mesh::Sphere(NAN, 2, 1), Mesh::Cylinder(0, -1, 0)}) {
        std::string error;
        EXPECT_TRUE(m.Validate(error)) << error;
        EXPECT_GT(m.TriangleCount(), 0u);
    }
}

TEST(Mesh, RecalculateNormalsAveragesFacesByArea) {
    // Two triangles folded along the X axis: one in the XZ plane (+Y), one in the XY plane (−Z),
    // the second twice as large.
    Mesh m;
    m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {2, 0, 0}, {0, 2, 0}});
    // The triangles share vertex 0 alone, so vertices 2 and 4 keep the plain normal of their own
    // face. The raw cross products are (0, 1, 0) and (0, 0, -4); their sum at vertex 0 has the
    // same direction as the expected (0, 0.5, -2).
    m.SetIndices(0, {0, 2, 1, 0, 4, 3});
    m.RecalculateNormals();
    const auto& n = m.Normals();
    ASSERT_EQ(n.size(), 5u);
    EXPECT_NEAR(glm::length(n[2] - glm::vec3(0, 1, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(n[4] - glm::vec3(0, 0, -1)), 0.0f, 1e-5f);
    // The shared corner weighs the larger face four times as much (area 2 against 0.5).
    EXPECT_NEAR(glm::length(n[0] - glm::normalize(glm::vec3(0, 0.5f, -2.0f))), 0.0f, 1e-5f);
    // An unused vertex and a bad index do not break it.
    m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {5, 5, 5}});
    m.SetIndices(0, {0, 2, 1, 0, 1, 9});
    m.RecalculateNormals();
    // No triangle uses vertex 3, so its sum is zero and normalising it would give NaN; it gets +Y
    // instead. Index 9 is out of range for four vertices, which the recalculation tolerates and
    // Validate reports.
    EXPECT_EQ(m.Normals()[3], glm::vec3(0, 1, 0));
    std::string error;
    EXPECT_FALSE(m.Validate(error));
    EXPECT_NE(error.find("names vertex 9"), std::string::npos);
}

TEST(Mesh, RibbonFollowsItsFrames) {
    // A strip along +Z that then turns towards +X, rising a little.
    std::vector<glm::vec3> centres{{0, 0, 0}, {0, 0, 2}, {0, 1, 4}, {2, 1, 6}};
    // The quaternion constructor takes w first, so (1, 0, 0, 0) means no rotation.
    std::vector<glm::quat> rotations(4, glm::quat(1, 0, 0, 0));
    rotations[3] = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    Mesh flat = Mesh::Ribbon(centres, rotations, 3.0f);
    // Two vertices for each of the four frames, and two triangles for each of the three spans
    // between them.
    EXPECT_EQ(flat.Vertices().size(), 8u);
    EXPECT_EQ(flat.TriangleCount(), 6u);
    EXPECT_EQ(flat.SubmeshCount(), 1);
    const auto& v = flat.Vertices();
    for (size_t i = 0; i < 4; ++i) {
        // Vertices 2i and 2i + 1 are the two edges of frame i. Their distance must be the full
        // width even where the path climbs or turns, and their midpoint must lie on the given
        // centre.
        EXPECT_NEAR(glm::distance(v[2 * i], v[2 * i + 1]), 3.0f, 1e-4f) << "width at frame " << i;
        EXPECT_NEAR(glm::length((v[2 * i] + v[2 * i + 1]) * 0.5f - centres[i]), 0.0f, 1e-4f);
    }
    // The turned frame lays its width along its own X, which is world −Z.
    EXPECT_NEAR(std::abs(v[6].z - v[7].z), 3.0f, 1e-4f);
    const auto& idx = flat.Indices(0);
    for (size_t t = 0; t < idx.size(); t += 3) {
        glm::vec3 face = glm::cross(v[idx[t + 1]] - v[idx[t]], v[idx[t + 2]] - v[idx[t]]);
        EXPECT_GT(face.y, 0.0f) << "the road's top faces up";
    }
    // Vertex 2 belongs to the second frame, which lies 2 units along a strip 3 units wide.
    EXPECT_NEAR(flat.Uvs()[2].y, 2.0f / 3.0f, 1e-5f) << "v runs along the strip in widths";

    Mesh solid = Mesh::Ribbon(centres, rotations, 3.0f, 0.5f);
    // Top, underside and two sides have 2 × 4 = 8 vertices each, 32 together. The second submesh
    // holds three of these surfaces with 3 spans of 2 triangles, hence 18, which leaves none for
    // end caps.
    EXPECT_EQ(solid.Vertices().size(), 32u);
    EXPECT_EQ(solid.SubmeshCount(), 2);
    EXPECT_EQ(solid.Indices(1).size() / 3, 18u) << "two sides and the underside";
    // The thickness hangs below the path: the lowest centre is at y 0, so the underside reaches
    // -0.5.
    EXPECT_NEAR(solid.GetBounds().min.y, -0.5f, 1e-5f);

    // On a straight strip every side and underside face looks away from the strip's core.
    Mesh straight = Mesh::Ribbon({{0, 0, 0}, {0, 0, 4}, {0, 0, 8}},
                                 std::vector<glm::quat>(3, glm::quat(1, 0, 0, 0)), 2.0f, 1.0f);
    const auto& sv = straight.Vertices();
    const auto& sides = straight.Indices(1);
    for (size_t t = 0; t < sides.size(); t += 3) {
        glm::vec3 a = sv[sides[t]], b = sv[sides[t + 1]], c = sv[sides[t + 2]];
        glm::vec3 centroid = (a + b + c) / 3.0f;
        // With thickness 1 the strip fills y 0 to -1, so its middle is at -0.5. Taking z from the
        // centroid keeps the comparison within one cross-section.
        glm::vec3 core(0.0f, -0.5f, centroid.z);
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), centroid - core), 0.0f) << "side triangle " << t / 3;
        EXPECT_GT(glm::dot(straight.Normals()[sides[t]], centroid - core), 0.0f);
    }
}

TEST(Mesh, RibbonRefusesBadInput) {
    RecordingLogSink logs;
    ScopedLogSink scope(&logs);
    Log::SetConsoleEnabled(false);
    std::vector<glm::vec3> two{{0, 0, 0}, {0, 0, 1}};
    std::vector<glm::quat> rot(2, glm::quat(1, 0, 0, 0));
    // Five refusals in turn: a single frame, zero width, NaN width, a NaN centre and a quaternion
    // of length zero. Each must return an empty mesh and log one line, which the count of 5 below
    // relies on.
    EXPECT_EQ(Mesh::Ribbon({{0, 0, 0}}, rot, 1.0f).Vertices().size(), 0u);
    EXPECT_EQ(Mesh::Ribbon(two, rot, 0.0f).Vertices().size(), 0u);
    EXPECT_EQ(Mesh::Ribbon(two, rot, NAN).Vertices().size(), 0u);
    EXPECT_EQ(Mesh::Ribbon({{0, 0, 0}, {NAN, 0, 0}}, rot, 1.0f).Vertices().size(), 0u);
    EXPECT_EQ(Mesh::Ribbon(two, {glm::quat(1, 0, 0, 0), glm::quat(0, 0, 0, 0)}, 1.0f).Vertices().size(), 0u);
    // The console switch is global, so it has to be turned back on for the tests that follow.
    Log::SetConsoleEnabled(true);
    EXPECT_EQ(logs.lines.size(), 5u);
    EXPECT_TRUE(logs.Contains("Mesh::Ribbon", LogLevel::Warning));
    // Extra frames on one side are ignored.
    EXPECT_EQ(Mesh::Ribbon({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}, rot, 1.0f).Vertices().size(), 4u);
}

class MeshFilterTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        world->CreateScene("T");
    }
};

// The two meshes come from different sources, a primitive description and code, and a copied
// object must end up with both. Instantiate is given a component here and returns the matching
// component of the new object.
TEST_F(MeshFilterTest, CopiesKeepPrimitiveAndCodeBuiltMeshes) {
    auto* primitive = world->CreateObject("crate")->AddComponent<MeshFilter>();
    primitive->SetPrimitive(PrimitiveType::Box, {1, 2, 3});
    auto* road = world->CreateObject("road")->AddComponent<MeshFilter>();
    road->SetMesh(Mesh::Ribbon({{0, 0, 0}, {0, 0, 5}}, {glm::quat(1, 0, 0, 0), glm::quat(1, 0, 0, 0)}, 4.0f));

    auto* primitiveCopy = Instantiate(*primitive);
    ASSERT_NE(primitiveCopy->GetMesh(), nullptr);
    EXPECT_EQ(primitiveCopy->GetMesh()->Vertices().size(), 24u);
    EXPECT_EQ(primitiveCopy->GetMesh()->GetBounds().Size(), glm::vec3(1, 2, 3));

    auto* roadCopy = Instantiate(*road);
    EXPECT_EQ(roadCopy->SharedMesh(), road->SharedMesh()) << "a code-built mesh is shared, not lost";

    // Changing the copy's mesh leaves the original's alone.
    roadCopy->MutableMesh().SetVertices({});
    // Asking for the mutable mesh must first detach the copy from the shared one, so the original
    // keeps its 2 × 2 ribbon vertices.
    EXPECT_EQ(road->GetMesh()->Vertices().size(), 4u);
    EXPECT_EQ(roadCopy->GetMesh()->Vertices().size(), 0u);
}

TEST_F(MeshFilterTest, BadPrimitiveSizeFallsBackWithAWarning) {
    auto* f = world->CreateObject("pole")->AddComponent<MeshFilter>();
    f->SetPrimitive(PrimitiveType::Cylinder, {0, 2, NAN}, 6);
    // Bad components are replaced one by one: zero and NaN become 1, while the valid height of 2
    // stays.
    EXPECT_EQ(f->Size(), glm::vec3(1, 2, 1));
    EXPECT_TRUE(logs.Contains("must be positive", LogLevel::Warning));
    // A six-sided rim has corners on both ends of X, so the width there is the full 1.0. Across Z
    // it would measure only about 0.87, which makes X the axis to check.
    EXPECT_NEAR(f->GetMesh()->GetBounds().Size().x, 1.0f, 1e-4f);
}

} // namespace

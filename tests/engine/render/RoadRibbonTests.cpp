/*
 * Tests a road that is extruded along a spline and can be hit by rays. The path feeds the ribbon,
 * the ribbon writes its mesh to the mesh filter, and the collider takes its triangles from there,
 * so a downward ray is the check on the whole chain. Tests that build the road in code keep the
 * object inactive until its components and fields are set, then activate it and step the world
 * once before looking. The last fixture loads the same components from scene files in different
 * orders.
 */
#include "engine/EngineSubsystems.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RoadRibbon.h"
#include "engine/spline/SplinePath.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class RoadRibbonTest : public testing_support::TestWorld {};

TEST_F(RoadRibbonTest, ExtrudesAlongThePathAndRaysFindTheRoad) {
    EngineSubsystems::AddTo(*world);
    world->CreateScene("T");
    GameObject* road = world->CreateObject("Road");
    // Keeps the components from starting up while they are still being added, so the ribbon begins
    // with the field values set below instead of its defaults.
    road->SetActive(false);
    // The offset separates local from world space. The mesh must span x -2 to 2 in its own space,
    // while rays meet the road from x 8 to 12.
    road->GetTransform().SetPosition({10, 0, 0});
    road->AddComponent<SplinePath>()->SetPoints({{0, 0, 0}, {0, 0, 20}});
    road->AddComponent<MeshFilter>();
    road->AddComponent<MeshCollider>();
    auto* ribbon = road->AddComponent<RoadRibbon>();
    ribbon->_samples = 11;
    ribbon->_width = 4;
    ribbon->_thickness = 0;
    road->SetActive(true);
    Step();

    const Mesh* mesh = road->GetComponent<MeshFilter>()->SharedMesh().get();
    ASSERT_NE(mesh, nullptr);
    // 11 samples with two vertices each; the zero thickness means that no sides or underside add
    // to the 22.
    EXPECT_EQ(mesh->Vertices().size(), 22u) << "two vertices per cross-section";
    float minX = 1e9f, maxX = -1e9f;
    for (const glm::vec3& v : mesh->Vertices()) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
    }
    EXPECT_NEAR(maxX - minX, 4.0f, 1e-4f);
    EXPECT_NEAR(minX, -2.0f, 1e-4f) << "in the road object's own space";

    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast({11, 5, 10}, {0, -1, 0}, 10, hit));
    // x 14 lies outside the world span of 8 to 12, whereas the ray before it, at x 11, is inside.
    EXPECT_FALSE(Physics::Raycast({14, 5, 10}, {0, -1, 0}, 10, hit)) << "beside the road";

    road->GetComponent<SplinePath>()->SetPoints({{0, 0, 0}, {0, 0, 40}});
    Step();
    // z 35 was beyond the end of the first path at 20, so a hit proves that both the mesh and the
    // collider followed the change within one step.
    EXPECT_TRUE(Physics::Raycast({11, 5, 35}, {0, -1, 0}, 10, hit)) << "rebuilt with the path";
}

TEST_F(RoadRibbonTest, CoversAStretchOfALongerPathWithItsCentreLineOutOfTheCollider) {
    EngineSubsystems::AddTo(*world);
    world->CreateScene("T");
    GameObject* drive = world->CreateObject("Path");
    drive->AddComponent<SplinePath>()->SetPoints({{0, 0, 0}, {0, 0, 50}});
    GameObject* road = world->CreateObject("Road");
    road->SetActive(false);
    road->AddComponent<MeshFilter>();
    road->AddComponent<MeshCollider>();
    auto* ribbon = road->AddComponent<RoadRibbon>();
    // The path belongs to another object, so the ribbon has to be pointed at it. The stretch from
    // 10 to 30 is set in distance along the path, which equals z here because the path runs
    // straight from the origin.
    ribbon->_path = drive->GetComponent<SplinePath>();
    ribbon->_from = 10;
    ribbon->_to = 30;
    ribbon->_thickness = 0.5f;
    ribbon->_lineWidth = 0.2f;
    road->SetActive(true);
    Step();

    const Mesh* mesh = road->GetComponent<MeshFilter>()->SharedMesh().get();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->SubmeshCount(), 3) << "top, sides, centre line";
    float lineTop = -1e9f, lineMinX = 1e9f;
    // The indices of the third submesh pick out the vertices of the centre line, which share one
    // array with the road. At width 0.2 the line starts at x -0.1.
    for (uint32_t i : mesh->Indices(2)) {
        lineTop = std::max(lineTop, mesh->Vertices()[i].y);
        lineMinX = std::min(lineMinX, mesh->Vertices()[i].x);
    }
    EXPECT_NEAR(lineTop, RoadRibbon::LINE_LIFT, 1e-5f) << "just above the road's top";
    EXPECT_NEAR(lineMinX, -0.1f, 1e-5f);

    // Rays find the stretch only; the line adds nothing to the collider above the road.
    struct Case {
        float z;
        bool road;
    };
    // Two probes lie just inside the stretch of 10 to 30 and two outside it, though still on the
    // path of 50.
    for (Case c : {Case{5, false}, Case{11, true}, Case{29, true}, Case{35, false}}) {
        RaycastHit hit;
        bool found = Physics::Raycast({0, 5, c.z}, {0, -1, 0}, 10, hit);
        EXPECT_EQ(found, c.road) << "z " << c.z;
        if (found) {
            // The ray comes down at x 0, straight through the centre line. If the line were part
            // of the collider, the hit would be at LINE_LIFT instead of 0.
            EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f) << "z " << c.z;
        }
    }
}

} // namespace

namespace {

/// A road ribbon and its mesh collider written in either order on one object.
class RoadRibbonOrderTest : public testing_support::TestWorld {
protected:
    std::string AssetsDir() const override { return dir.Path(); }
    testing_support::TempDir dir;
};

// In two cases a ribbon supplies the mesh, with the collider listed before or after it; in the
// third nothing fills the mesh filter. The ray must hit in the first two, and an error must be
// logged in the third alone, so a collider that comes up ahead of its mesh may not complain too
// early.
TEST_F(RoadRibbonOrderTest, ComponentOrderDoesNotMatterAndAnUnfedColliderIsReported) {
    struct Case {
        const char* name;
        const char* components;
        bool road;
    };
    // The path sits on the same object as the ribbon, which has no path field set in these files
    // and must find it there.
    const char* path = R"({"type": "SplinePath", "_points": [[0, 0, 0], [0, 0, 20]]})";
    const Case cases[] = {
        {"collider first", R"({"type": "MeshCollider"}, {"type": "RoadRibbon"}, {"type": "MeshFilter"})",
         true},
        {"ribbon first", R"({"type": "RoadRibbon"}, {"type": "MeshFilter"}, {"type": "MeshCollider"})", true},
        {"no ribbon", R"({"type": "MeshFilter"}, {"type": "MeshCollider"})", false},
    };
    EngineSubsystems::AddTo(*world);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lines from the round before would otherwise count as errors of this one.
        logs.lines.clear();
        dir.Write("build.json", R"({"scenes": ["scenes/Road.scene.json"]})");
        dir.Write("scenes/Road.scene.json", std::string(R"({"objects": [{"name": "Road", "components": [)") +
                                                path + ", " + c.components + "]}]}");
        ASSERT_TRUE(world->LoadBuildList());
        // Loading has to replace the previous scene: a road left over from the second case would
        // let the ray hit in the third.
        ASSERT_TRUE(world->LoadSceneImmediate(0)) << world->LastLoadError();
        Step();
        RaycastHit hit;
        EXPECT_EQ(Physics::Raycast({0, 5, 10}, {0, -1, 0}, 10, hit), c.road);
        bool errors = false;
        for (auto& line : logs.lines) {
            errors |= line.level == LogLevel::Error;
        }
        EXPECT_EQ(errors, !c.road);
        if (!c.road) {
            EXPECT_TRUE(logs.Contains("MeshCollider on 'Road' has no triangles", LogLevel::Error));
        }
    }
}

} // namespace

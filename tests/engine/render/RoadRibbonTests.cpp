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
    road->SetActive(false);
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
    EXPECT_FALSE(Physics::Raycast({14, 5, 10}, {0, -1, 0}, 10, hit)) << "beside the road";

    road->GetComponent<SplinePath>()->SetPoints({{0, 0, 0}, {0, 0, 40}});
    Step();
    EXPECT_TRUE(Physics::Raycast({11, 5, 35}, {0, -1, 0}, 10, hit)) << "rebuilt with the path";
}

} // namespace

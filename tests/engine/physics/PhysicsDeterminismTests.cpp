#include "PhysicsTestSupport.h"
#include "engine/physics/Physics.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// A level authored in content: a road, a tumbling pile of bodies of every primitive shape, a
// trigger and a kinematic pusher.
std::string PileScene() {
    std::string objects = R"({"name": "Road", "transform": {"position": [0, -0.5, 0]},
        "components": [{"type": "BoxCollider", "_size": [30, 1, 30]}]},
        {"name": "Zone", "transform": {"position": [0, 1, 0]},
        "components": [{"type": "SphereCollider", "_radius": 2, "_isTrigger": true}]},
        {"name": "Pusher", "transform": {"position": [-6, 0.5, 0]},
        "components": [{"type": "Rigidbody", "_isKinematic": true}, {"type": "BoxCollider", "_size": [1, 1, 4]}]})";
    const char* shapes[] = {
        R"({"type": "BoxCollider", "_size": [1, 0.6, 1.4]})", R"({"type": "SphereCollider", "_radius": 0.4})",
        R"({"type": "CapsuleCollider", "_radius": 0.3, "_height": 1.2, "_direction": 2})"};
    for (int i = 0; i < 12; ++i) {
        objects += fmt::format(
            R"(, {{"name": "Piece{}", "transform": {{"position": [{}, {}, {}], "rotation": [{}, {}, 0]}},
            "components": [{{"type": "Rigidbody", "_mass": {}}}, {}]}})",
            i, (i % 3) * 0.4 - 0.4, 1 + i * 0.9, (i % 2) * 0.3, i * 17, i * 31, 1 + i % 4, shapes[i % 3]);
    }
    return R"({"name": "Pile", "objects": [)" + objects + "]}";
}

class PhysicsDeterminismTest : public physics_testing::PhysicsTest {
protected:
    void SetUp() override {
        dir.Write("build.json", R"({"scenes": ["scenes/Pile.scene.json"]})");
        dir.Write("scenes/Pile.scene.json", PileScene());
        PhysicsTest::SetUp();
        ASSERT_TRUE(world->LoadBuildList());
    }
    std::string AssetsDir() const override { return dir.Path(); }

    // Loads the level, plays it for two seconds with the pusher driven by code, and returns both
    // hashes.
    std::pair<uint64_t, uint64_t> Play() {
        EXPECT_TRUE(world->LoadSceneImmediate(0)) << world->LastLoadError();
        Transform* pusher = nullptr;
        for (auto& root : world->ActiveScene()->Roots()) {
            if (root->Name() == "Pusher") {
                pusher = &root->GetTransform();
            }
        }
        EXPECT_NE(pusher, nullptr);
        if (!pusher) {
            return {};
        }
        for (int i = 0; i < 120; ++i) {
            pusher->Translate({0.05f, 0, 0}, Space::World);
            Step();
        }
        return {world->StateHash(), physics->StateHash()};
    }

    testing_support::TempDir dir;
};

TEST_F(PhysicsDeterminismTest, ReloadingALevelReplaysItBitForBit) {
    // A survivor of scene loads: its collider joins each fresh simulation.
    GameObject* keeper = Object("Keeper", {0, 0, 20});
    Box(keeper, {1, 1, 1});
    world->DontDestroyOnLoad(keeper);

    auto first = Play();
    int colliders = physics->ColliderCount();
    EXPECT_EQ(colliders, 16); // road, zone, pusher, 12 pieces, keeper
    auto second = Play();
    EXPECT_EQ(physics->ColliderCount(), colliders);
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);

    // The pile really moved (a hash of a frozen scene would match trivially).
    Step(1);
    EXPECT_NE(physics->StateHash(), second.second);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 10}, {0, 0, 1}, 20, hit));
    EXPECT_EQ(&hit.collider->GetGameObject(), keeper);
}

} // namespace

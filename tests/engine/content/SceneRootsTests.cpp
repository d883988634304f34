// A look at what a scene file authors without building the scene: only the named roots, as
// templates, with references to what was left out reading as empty.

#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include "support/TestWorld.h"

#include <array>

using namespace engine;

namespace {

/// A world with the shipped project loaded, for the layers the content names.
class SceneRootsTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        ASSERT_TRUE(world->LoadBuildList());
    }
};

TEST_F(SceneRootsTest, OnlyTheNamedRootsAreBuiltWithTheirOverridesAndReferencesOutsideThemReadEmpty) {
    AssetDatabase& db = world->Assets();
    constexpr std::array<std::string_view, 2> names{"CameraRig", "NoSuchRoot"};
    std::string error;
    const auto roots = db.BuildSceneRoots("scenes/Level4.scene.json", names, error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(roots.size(), 1u);
    const GameObject& rig = *roots.front();
    EXPECT_EQ(rig.Name(), "CameraRig");
    // The level's override of the prefab's clear colour is applied.
    const Transform* main = rig.GetTransform().Find("Main Camera");
    ASSERT_NE(main, nullptr);
    const auto* camera = main->GetGameObject().GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->ClearColor(), glm::vec4(0.62f, 0.78f, 0.93f, 1.0f));
    // The chase camera follows the level's vehicle, which was not built.
    const Transform* chase = rig.GetTransform().Find("PlayerCam");
    ASSERT_NE(chase, nullptr);
    EXPECT_EQ(chase->GetGameObject().GetComponent<VirtualCamera>()->Follow(), nullptr);
}

TEST_F(SceneRootsTest, AFileThatIsMissingOrNotASceneIsALocatedError) {
    AssetDatabase& db = world->Assets();
    constexpr std::array<std::string_view, 1> names{"CameraRig"};
    std::string error;
    EXPECT_TRUE(db.BuildSceneRoots("scenes/NoSuchLevel.scene.json", names, error).empty());
    EXPECT_NE(error.find("NoSuchLevel"), std::string::npos) << error;
    error.clear();
    EXPECT_TRUE(db.BuildSceneRoots("build.json", names, error).empty());
    EXPECT_NE(error.find("build.json"), std::string::npos) << error;
    EXPECT_NE(error.find("\"objects\""), std::string::npos) << error;
}

} // namespace

/*
 * Follows rendering data from JSON into live components. Files are written to a temporary folder
 * that the world uses as its assets folder, loaded as a prefab and, if valid, instantiated, after
 * which the components are read back. Faulty fields must make the whole prefab fail with a message
 * that names the cause. The fog test needs no files and checks the distance curve on a component
 * made in code.
 */
#include "engine/content/AssetDatabase.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneLighting.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class RenderContentTest : public testing_support::TestWorld {
protected:
    // The folder is a member of this derived fixture, so it does not exist until the base
    // constructor has finished. The path can be asked for from SetUp onwards.
    std::string AssetsDir() const override { return dir.Path(); }
    void SetUp() override {
        TestWorld::SetUp();
        world->CreateScene("T");
    }
    testing_support::TempDir dir;
};

TEST_F(RenderContentTest, PrefabAuthorsPrimitivesRenderersAndLights) {
    dir.Write("materials/Red.asset.json",
              R"({"type": "Material", "_colors": [{"name": "_BaseColor", "value": [1, 0, 0, 1]}]})");
    dir.Write("prefabs/Lamp.prefab.json", R"({"name": "Lamp",
        "components": [
            {"type": "MeshFilter", "_primitive": "Cylinder", "_size": [0.5, 3, 0.5], "_segments": 6},
            {"type": "MeshRenderer", "_materials": [{"asset": "materials/Red"}], "_castShadows": false},
            {"type": "Light", "_type": "Point", "_color": [1, 0.9, 0.7], "_intensity": 2, "_range": 8,
             "_shadows": false},
            {"type": "SceneLighting", "_ambientColor": [0.2, 0.2, 0.3], "_fog": true, "_fogStart": 10,
             "_fogEnd": 20}]})");
    std::string error;
    GameObject* prefab = world->Assets().LoadPrefab("prefabs/Lamp", error);
    ASSERT_NE(prefab, nullptr) << error;
    // The loaded prefab serves as the template; the checks below read the copy made from it.
    GameObject* lamp = Instantiate(*prefab);

    auto* filter = lamp->GetComponent<MeshFilter>();
    ASSERT_NE(filter->GetMesh(), nullptr);
    EXPECT_EQ(filter->Primitive(), PrimitiveType::Cylinder);
    // Each of the 6 segments gives two side triangles and one for each cap.
    EXPECT_EQ(filter->GetMesh()->TriangleCount(), 6u * 4u);
    EXPECT_NEAR(filter->GetMesh()->GetBounds().Size().y, 3.0f, 1e-5f);

    auto* renderer = lamp->GetComponent<MeshRenderer>();
    EXPECT_FALSE(renderer->CastShadows());
    // This field is absent from the JSON, so its default shows, next to the shadow casting that
    // the file turns off.
    EXPECT_TRUE(renderer->ReceiveShadows());
    EXPECT_EQ(renderer->ResolveColor(0, Material::PropertyToId("_BaseColor")), glm::vec4(1, 0, 0, 1));

    auto* light = lamp->GetComponent<Light>();
    EXPECT_EQ(light->Type(), LightType::Point);
    EXPECT_FLOAT_EQ(light->Intensity(), 2.0f);
    EXPECT_FLOAT_EQ(light->Range(), 8.0f);
    EXPECT_FALSE(light->Shadows());

    SceneLighting* lighting = lamp->GetComponent<SceneLighting>();
    EXPECT_EQ(SceneLighting::Active(), lighting);
    // The file gives three numbers, and the missing alpha is filled in as 1.
    EXPECT_EQ(lighting->AmbientColor(), glm::vec4(0.2f, 0.2f, 0.3f, 1.0f));
    // Switching off the object is enough to withdraw its lighting, and with no other one in the
    // scene nothing is active.
    lamp->SetActive(false);
    EXPECT_EQ(SceneLighting::Active(), nullptr) << "a disabled one is not used";
}

TEST_F(RenderContentTest, BadRenderFieldsAreLoadErrors) {
    struct Case {
        const char* component;
        const char* message;
    } cases[] = {
        {R"({"type": "MeshFilter", "_primitive": "Torus"})", "'Torus' is not a value of PrimitiveType"},
        {R"({"type": "MeshFilter", "_primitive": "Box", "_size": [1, 0, 1]})", "outside the range"},
        {R"({"type": "Light", "_intensity": -1})", "outside the range"},
        {R"({"type": "MeshRenderer", "_materials": [{"asset": "materials/None"}]})",
         "no asset 'materials/None'"},
    };
    for (const Case& c : cases) {
        dir.Write("prefabs/Bad.prefab.json",
                  std::string(R"({"name": "Bad", "components": [)") + c.component + "]}");
        // The same prefab path is rewritten for each case, so results kept from the round before
        // have to be dropped.
        world->Assets().Clear();
        std::string error;
        EXPECT_EQ(world->Assets().LoadPrefab("prefabs/Bad", error), nullptr) << c.component;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Between start and end the factor grows linearly: at distance 20 in a range of 10 to 30 it is (20
// - 10) / (30 - 10) = 0.5. Outside the range it is clamped, so infinity gives full fog, and NaN
// gives none instead of spreading into the colour.
TEST_F(RenderContentTest, FogFactorRunsFromStartToEnd) {
    auto* lighting = world->CreateObject("Lighting")->AddComponent<SceneLighting>();
    lighting->SetFogRange(10.0f, 30.0f);
    EXPECT_FLOAT_EQ(lighting->FogFactor(20.0f), 0.0f) << "fog is off by default";
    lighting->SetFogEnabled(true);
    struct Case {
        float distance, factor;
    } cases[] = {{0, 0}, {10, 0}, {20, 0.5f}, {30, 1}, {1e9f, 1}, {INFINITY, 1}, {NAN, 0}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(lighting->FogFactor(c.distance), c.factor) << c.distance;
    }
    // Put straight into the linear formula, a reversed range would give (24 - 25) / (5 - 25) =
    // 0.05 at distance 24. The expected 0 there and 1 at 25 show that it is handled as a step.
    lighting->SetFogRange(25.0f, 5.0f);
    EXPECT_FLOAT_EQ(lighting->FogFactor(24.0f), 0.0f) << "an end before the start is a wall at the start";
    EXPECT_FLOAT_EQ(lighting->FogFactor(25.0f), 1.0f);
}

} // namespace

/*
 * Checks the components that colour, fog, turn and spin scene objects, and the content rules for
 * the data behind them. The fixture tests build objects in an empty scene, set fields directly,
 * let activation, a frame or an edit-time call apply them, and read the result back from the
 * renderer or transform. The last two tests need no fixture: one validates a small project written
 * to a temporary folder with deliberate mistakes, the other loads the real catalogue from the
 * project's assets.
 */
#include "engine/camera/Camera.h"
#include "engine/content/AssetDatabase.h"
#include "engine/content/ContentValidator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/looks/LookAtCamera.h"
#include "game/looks/RoadColorUtils.h"
#include "game/looks/Rotator.h"
#include "game/looks/VerticalFog.h"
#include "game/looks/content/PropRefsSO.h"
#include "game/looks/content/RoadRefsSO.h"
#include "support/GameTestWorld.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <regex>

using namespace engine;
using namespace game;

namespace {

// Resolved during static initialisation, before any test creates a world.
const int ALBEDO = Material::PropertyToId("_AlbedoColor");
const int COLOR = Material::PropertyToId("_Color");
const int INTENSITY = Material::PropertyToId("_Intensity");

class LooksTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        world->CreateScene("Looks");
    }
    MeshRenderer* Renderer(GameObject* object, int slots) {
        auto* r = object->AddComponent<MeshRenderer>();
        // Every slot gets the same material, so a colour that differs between slots can only come
        // from a per-slot property block.
        r->SetMaterials(std::vector<Ref<Material>>(slots, Ref<Material>(&road)));
        return r;
    }
    Material road;
};

TEST_F(LooksTest, RoadColoursGoToTheirSlotsOnlyAndAnEmptyListLeavesTheRendererAlone) {
    const glm::vec4 red{1, 0, 0, 1}, yellow{1, 1, 0, 1};
    struct Case {
        std::vector<glm::vec4> colors;
        std::vector<bool> blocked; // per slot of a three-slot piece
    };
    // No colours must leave all three slots without a block; two colours on three slots must fill
    // the first two and leave the last one alone.
    for (const Case& c : {Case{{}, {false, false, false}}, Case{{red, yellow}, {true, true, false}}}) {
        GameObject* piece = world->CreateObject("Piece");
        piece->SetActive(false);
        MeshRenderer* renderer = Renderer(piece, 3);
        auto* colors = piece->AddComponent<RoadColorUtils>();
        colors->_renderer = renderer;
        colors->_colorArray = c.colors;
        // Activation is what applies the colours, so renderer and list are set while the piece is
        // inactive. No frame is stepped before the checks.
        piece->SetActive(true);
        for (int slot = 0; slot < 3; ++slot) {
            SCOPED_TRACE(::testing::Message() << c.colors.size() << " colours, slot " << slot);
            EXPECT_EQ(renderer->HasPropertyBlock(slot), c.blocked[slot]);
            // The colour is compared only for slots with a block, which also keeps the index
            // inside the shorter colour list.
            if (c.blocked[slot]) {
                EXPECT_EQ(renderer->ResolveColor(slot, ALBEDO), c.colors[slot]) << "each slot keeps its own";
            }
        }
    }
}

TEST_F(LooksTest, FogCarriesColourAndIntensityInOneBlockFromItsFirstFrameOrWhenPreviewed) {
    GameObject* fog = world->CreateObject("Mist");
    MeshRenderer* renderer = Renderer(fog, 1);
    auto* looks = fog->AddComponent<VerticalFog>();
    looks->_fogColor = {0.8f, 0.9f, 1.0f, 0.7f};
    looks->_fogIntensity = 0.6f;
    // Adding the component to an active object must not write the block yet; that waits for the
    // first frame.
    EXPECT_FALSE(renderer->HasPropertyBlock()) << "nothing before the first frame";
    Step();
    EXPECT_EQ(renderer->ResolveColor(0, COLOR), looks->_fogColor);
    EXPECT_FLOAT_EQ(renderer->ResolveFloat(0, INTENSITY), 0.6f);

    // Edited: the preview applies the new values without a frame.
    looks->_fogIntensity = 0.1f;
    // Only the intensity was edited, but both values share one block, so the colour must be there
    // again after the rewrite.
    looks->ApplyEditTimeLooks();
    EXPECT_FLOAT_EQ(renderer->ResolveFloat(0, INTENSITY), 0.1f);
    EXPECT_EQ(renderer->ResolveColor(0, COLOR), looks->_fogColor) << "the shared block keeps both";

    // Without a renderer on its object it does nothing (and does not fail).
    GameObject* bare = world->CreateObject("Bare");
    // The object has no MeshRenderer, and the Step takes the component through its first frame,
    // where it would write the block.
    bare->AddComponent<VerticalFog>();
    Step();
    EXPECT_FALSE(logs.Contains("VerticalFog", LogLevel::Error));
}

TEST_F(LooksTest, BillboardsFaceOrFollowTheCameraAndTheInvertedModesAreAHalfTurnAboutUp) {
    GameObject* eye = world->CreateObject("Eye");
    // The tag marks this camera as the one the signs look for.
    eye->SetTag("MainCamera");
    eye->AddComponent<Camera>();
    eye->GetTransform().SetPosition({4, 6, -8});
    // Pitch and yaw make the camera's forward differ from the line between sign and camera, so the
    // facing and following modes cannot be mistaken for each other.
    eye->GetTransform().SetRotation(Transform::EulerToQuat({20, -15, 0}));

    // All four signs stand at the same point, so their axes can be compared directly.
    auto place = [&](LookAtCamera::Mode mode) {
        GameObject* sign = world->CreateObject("Sign");
        sign->GetTransform().SetPosition({0, 1, 5});
        sign->AddComponent<LookAtCamera>()->_mode = mode;
        return &sign->GetTransform();
    };
    Transform* look = place(LookAtCamera::Mode::LookAt);
    Transform* away = place(LookAtCamera::Mode::LookAtInverted);
    Transform* along = place(LookAtCamera::Mode::CameraForward);
    Transform* against = place(LookAtCamera::Mode::CameraForwardInverted);
    Step();

    // Camera minus sign: (4, 6, -8) - (0, 1, 5) = (4, 5, -13).
    glm::vec3 toEye = glm::normalize(glm::vec3(4, 5, -13));
    EXPECT_NEAR(glm::dot(look->Forward(), toEye), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(along->Forward(), eye->GetTransform().Forward()), 1.0f, 1e-4f);
    // For unit axes a dot product of -1 means opposite and 1 means equal. A half turn about up
    // reverses forward and right and keeps up; checking forward alone would also accept a sign
    // turned upside down.
    for (auto [plain, inverted] : {std::pair{look, away}, std::pair{along, against}}) {
        EXPECT_NEAR(glm::dot(plain->Forward(), inverted->Forward()), -1.0f, 1e-4f);
        EXPECT_NEAR(glm::dot(plain->Right(), inverted->Right()), -1.0f, 1e-4f);
        EXPECT_NEAR(glm::dot(plain->Up(), inverted->Up()), 1.0f, 1e-4f);
    }
}

TEST_F(LooksTest, ARotatorTurnsFiftyDegreesASecondWhateverTheFrameRate) {
    // The same second is cut into 30 steps of about 1.67 degrees or 90 steps of about 0.56
    // degrees, and both must add up to 50.
    for (double dt : {1.0 / 30.0, 1.0 / 90.0}) {
        GameObject* sails = world->CreateObject("Sails");
        auto* rotator = sails->AddComponent<Rotator>();
        rotator->_rotationAxis = {0, 1, 0};
        Step(1, dt); // the first frame only starts it
        // Measured after the starting frame, so the difference covers exactly the second that
        // follows. A turn of 50 degrees from rest stays clear of the point where the angle wraps.
        float before = Transform::QuatToEuler(sails->GetTransform().LocalRotation()).y;
        StepSeconds(1.0, dt);
        float turned = Transform::QuatToEuler(sails->GetTransform().LocalRotation()).y - before;
        EXPECT_NEAR(turned, 50.0f, 0.05f) << dt;
        world->DestroyImmediate(sails);
    }
}

TEST(LooksContentTest, ColoursPastTheSlotsAndEmptyCatalogueEntriesAreLocatedErrors) {
    testing_support::TempDir dir;
    dir.Write("build.json", R"({"scenes": ["scenes/A.scene.json"]})");
    dir.Write("materials/Road.asset.json", R"({"type": "Material", "_shader": "Lit"})");
    dir.Write("prefabs/Stone.prefab.json", R"({"name": "Stone"})");
    dir.Write("data/Stone.asset.json", R"({"type": "PropSO", "propPrefab": {"asset": "prefabs/Stone"}})");
    // Nothing refers to this asset, so its error appears only if the validator also checks data
    // that no scene uses.
    dir.Write("data/NoPrefab.asset.json", R"({"type": "RoadSO"})");
    // The first entry is valid and the second is null, so the error must name index 1. The line
    // breaks inside these raw strings count, because the messages give line numbers.
    dir.Write("data/Props.asset.json", R"({"type": "PropRefsSO",
  "propSOList": [{"asset": "data/Stone"}, null]})");
    dir.Write("data/Roads.asset.json", R"({"type": "RoadRefsSO", "roadSOList": [{"asset": "data/Gone"}]})");
    // One material means one slot, against two colours. The component that is wrong stands on the
    // fourth line of this text, which the pattern below expects.
    dir.Write("scenes/A.scene.json", R"({"objects": [
 {"name": "Piece", "components": [
  {"type": "MeshRenderer", "_materials": [{"asset": "materials/Road"}]},
  {"type": "RoadColorUtils", "_renderer": {"ref": "Piece:MeshRenderer"}, "_colorArray": [[1, 0, 0, 1], [0, 1, 0, 1]]}]}]})");
    // Console logging is shared by the whole process, so it is switched back on right after the
    // validation.
    Log::SetConsoleEnabled(false);
    ContentValidation result = ValidateContent(dir.Path());
    Log::SetConsoleEnabled(true);
    // Joined into one text so that each pattern can match in any order, and a failed check prints
    // all problems.
    std::string all;
    for (const std::string& p : result.problems) {
        all += p + "\n";
    }
    EXPECT_TRUE(std::regex_search(all, std::regex(R"(NoPrefab\.asset\.json:1:1: /roadPrefab: a road names)")))
        << all;
    EXPECT_TRUE(
        std::regex_search(all, std::regex(R"(Props\.asset\.json:\d+:\d+: /propSOList/1: an empty entry)")))
        << all;
    EXPECT_TRUE(std::regex_search(all, std::regex(R"(Roads\.asset\.json:1:\d+: /roadSOList/0: .*Gone)")))
        << all;
    EXPECT_TRUE(std::regex_search(
        all,
        std::regex(
            R"(A\.scene\.json:4:\d+: /objects/0/components/1/_colorArray: .*2 colours for a renderer with 1 )"
            R"(material slot)")))
        << all;
}

TEST(LooksContentTest, TheKitsCataloguesListRealPiecesAndNewAssetsStartEmpty) {
    World::Settings settings;
    settings.assetsDir = CLEARWAY_ASSETS_DIR;
    World world(settings);
    world.LoadProjectSettings();
    // Loaded by path without the extension, relative to the assets folder given in the settings.
    auto* props = world.Assets().Load<props::PropRefsSO>("data/catalogues/PropRefs");
    ASSERT_NE(props, nullptr);
    ASSERT_FALSE(props->propSOList.empty());
    for (const auto& entry : props->propSOList) {
        // Stops the test on an empty entry, since the next line dereferences it.
        ASSERT_TRUE(entry);
        EXPECT_TRUE(entry->propPrefab) << entry->AssetName();
    }
    EXPECT_STREQ(props::PropSO::DEFAULT_NAME, "New Prop");
    EXPECT_STREQ(roads::RoadRefsSO::DEFAULT_NAME, "New RoadRefs");
    EXPECT_STREQ(roads::RoadRefsSO::MENU_PATH, "Scriptable Objects/Road Refs");
    // Built directly and not loaded, so these show the defaults a new asset begins with.
    roads::RoadRefsSO fresh;
    EXPECT_TRUE(fresh.roadSOList.empty());
    roads::RoadSO road;
    EXPECT_FALSE(road.roadPrefab);
}

} // namespace

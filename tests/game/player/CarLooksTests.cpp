/*
 * Loads levels 3 and 4 from the build list with a chosen vehicle and checks the model's wheels,
 * smoke, engine sound, body squash, siren, door and colour against what happens in the level. Each
 * test opens its level through OpenLevel, which stores the spawned model in a member; the part
 * helpers search below that model, so they work only afterwards. The tests then start the level,
 * stop the follower or raise an event, step the world by frames or seconds, and read transforms,
 * materials and component states.
 */
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/effects/GroundHitEffect.h"
#include "game/flow/GameManager.h"
#include "game/player/CarAnimation.h"
#include "game/player/CarVisualEffects.h"
#include "game/player/PlayerLandState.h"
#include "game/player/PlayerPathFollower.h"
#include "game/ui/VehicleCardUI.h"
#include "support/GameTestWorld.h"

#include <string>
#include <vector>

using namespace engine;
using namespace game;

namespace {

/// The picked vehicle model in the shipped levels: its looks against the level's events.
class CarLooksTest : public testing_support::GameTestWorld {
protected:
    // Writes the preferences before loading the scene, so the selection is in place when the level
    // puts its model in. Without a vehicle name nothing is written and the level uses the
    // selection it finds. A failed ASSERT returns from this helper alone, not from the calling
    // test.
    void OpenLevel(int index, const char* vehicle = nullptr) {
        ASSERT_TRUE(world->LoadBuildList());
        if (vehicle) {
            // Owned and selected, as after a purchase.
            prefs->SetInt(std::string("VehicleUnlockStatus") + vehicle, 1);
            // Level 4 reads the police selection and any other index the ambulance one, so the
            // fire truck opened in level 3 goes under the ambulance key.
            prefs->SetString(index == 4 ? "SelectedVehiclePoliceVehicles" : "SelectedVehicleAmbulances",
                             vehicle);
        }
        ASSERT_TRUE(world->LoadSceneImmediate(index)) << world->LastLoadError();
        Step(2);
        GameObject* container = world->ActiveScene()->Find("Ambulance/Vehicle");
        // Exactly one child makes index 0 the picked model; a second one in the container would
        // leave it open which vehicle is tested.
        ASSERT_EQ(container->Children().size(), 1u);
        model = container->Children()[0].get();
    }
    // Walks the path one segment at a time through direct children: "Body/DoorHinge/Door" takes
    // three rounds. A missing segment ends the walk with null, and an empty path gives the model
    // itself.
    GameObject* Part(const char* path) const {
        GameObject* o = model;
        std::string rest = path;
        while (o && !rest.empty()) {
            size_t slash = rest.find('/');
            std::string name = rest.substr(0, slash);
            GameObject* next = nullptr;
            // The search runs on after a match, so among children with the same name the last one
            // wins.
            for (const auto& child : o->Children()) {
                if (child->Name() == name) {
                    next = child.get();
                }
            }
            o = next;
            rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
        }
        return o;
    }
    PlayerPathFollower* Follower() const {
        return world->ActiveScene()->Find("Ambulance")->GetComponent<PlayerPathFollower>();
    }
    std::vector<ParticleSystem*> Smoke() const {
        return {Part("SmokeLeft")->GetComponent<ParticleSystem>(),
                Part("SmokeRight")->GetComponent<ParticleSystem>()};
    }
    glm::quat WheelRotation() const { return Part("Wheels/WheelFL")->GetTransform().LocalRotation(); }
    // Reads the renderer's own copy of the material in that slot, not the shared asset. Slots 0
    // and 1 are the two siren lights.
    glm::vec4 Emission(int slot) const {
        auto* renderer = Part("Body/Siren")->GetComponent<MeshRenderer>();
        return renderer->GetInstanceMaterial(slot)->GetColor(Material::PropertyToId("_EmissionColor"));
    }

    // Owned by the loaded scene and set anew by each OpenLevel call, so parts fetched from an
    // earlier level must not be used after the next one opens.
    GameObject* model = nullptr;
};

TEST_F(CarLooksTest, EachClassDrivesItsVehiclesWithSpinningWheelsSmokeAndEngineSound) {
    struct Case {
        int level;
        const char* vehicle;
    };
    for (const Case& c :
         {Case{3, "Ambulance"}, Case{3, "FireRescueTruck"}, Case{4, "PoliceCar"}, Case{4, "ArmoredTruck"}}) {
        SCOPED_TRACE(c.vehicle);
        OpenLevel(c.level, c.vehicle);
        EXPECT_EQ(model->Name(), c.vehicle);
        auto* engineSound = model->GetComponent<AudioSource>();
        // The resting rotation is compared exactly, so even a slight turn before the start would
        // count as spin.
        const glm::quat still = WheelRotation();
        StepSeconds(0.5);
        EXPECT_EQ(WheelRotation(), still) << "no spin before the start";
        for (ParticleSystem* smoke : Smoke()) {
            EXPECT_FALSE(smoke->IsEmitting());
        }
        EXPECT_FALSE(engineSound->IsPlaying());

        GameManager::Instance()->LevelStart();
        StepSeconds(0.5);
        EXPECT_NE(WheelRotation(), still) << "spins from the start";
        for (ParticleSystem* smoke : Smoke()) {
            EXPECT_TRUE(smoke->IsEmitting());
        }
        EXPECT_TRUE(engineSound->IsPlaying());

        Follower()->DisableFollowing();
        // One frame passes before the sample, so a last turn in the frame of the stop is not taken
        // for continued spinning.
        Step();
        const glm::quat stopped = WheelRotation();
        StepSeconds(0.2);
        EXPECT_EQ(WheelRotation(), stopped) << "stops with the vehicle";
        for (ParticleSystem* smoke : Smoke()) {
            EXPECT_FALSE(smoke->IsEmitting());
        }
        EXPECT_FALSE(engineSound->IsPlaying());
    }
}

TEST_F(CarLooksTest, TheBrakeInFrontOfTheBridgeSquashesTheBodyLengthwiseAndItSpringsBack) {
    OpenLevel(3);
    Transform& body = Part("Body")->GetTransform();
    GameManager::Instance()->LevelStart();
    float smallest = 1.0f;
    // At most 480 frames, eight seconds at 60 a second; the loop ends as soon as the follower is
    // held, so the squash is watched from its beginning.
    for (int frame = 0; frame < 60 * 8 && Follower()->CanFollow(); ++frame) {
        Step();
    }
    ASSERT_FALSE(Follower()->CanFollow()) << "held at the bridge";
    // The deepest squash falls somewhere inside this half second, so the smallest z is collected
    // frame by frame, while x and y must stay at 1 throughout.
    for (int frame = 0; frame < 30; ++frame) {
        smallest = std::min(smallest, body.LocalScale().z);
        EXPECT_FLOAT_EQ(body.LocalScale().x, 1.0f);
        EXPECT_FLOAT_EQ(body.LocalScale().y, 1.0f);
        Step();
    }
    EXPECT_LT(smallest, 0.85f) << "squashed towards 0.8";
    EXPECT_FLOAT_EQ(body.LocalScale().z, 1.0f) << "back to full length";
}

TEST_F(CarLooksTest, ALandingSquashesAndPutsThePuffUnderTheModelNotAtTheEventsPosition) {
    OpenLevel(3);
    Transform& body = Part("Body")->GetTransform();
    OnLandEventArgs args;
    // Far from the vehicle on purpose: a puff placed from the event's position would miss the 1e-3
    // distance check below.
    args.playerPosition = {100, 100, 100};
    PlayerLandState::OnLand.Raise(nullptr, args);
    StepSeconds(0.1);
    EXPECT_LT(body.LocalScale().z, 0.95f) << "even standing still";
    std::vector<GroundHitEffect*> puffs;
    for (const auto& root : world->ActiveScene()->Roots()) {
        // Inactive roots are skipped, so an effect lying idle in the scene does not count as a
        // puff.
        if (auto* puff = root->GetComponent<GroundHitEffect>(); puff && root->ActiveSelf()) {
            puffs.push_back(puff);
        }
    }
    ASSERT_EQ(puffs.size(), 1u);
    EXPECT_LT(glm::distance(puffs[0]->GetTransform().Position(), model->GetTransform().Position()), 1e-3f);
}

TEST_F(CarLooksTest, TheSirenAlternatesFromTheFirstFrameAndTheDoorClosesAtTheStart) {
    OpenLevel(3);
    const glm::vec4 black(0, 0, 0, 1);
    // The first tick lit light 0; the next toggle comes after the delay.
    EXPECT_NE(Emission(0), black);
    EXPECT_EQ(Emission(1), black);
    // Long enough for one toggle but not for two, since a second toggle would light slot 0 again.
    StepSeconds(0.25);
    EXPECT_EQ(Emission(0), black);
    EXPECT_NE(Emission(1), black);
    // Only this model's copies flash: the shared material stays dark.
    auto* renderer = Part("Body/Siren")->GetComponent<MeshRenderer>();
    // Slot 1 is the lit one at this moment, so a flash written to the shared material would show
    // here.
    EXPECT_EQ(renderer->GetSharedMaterial(1)->GetColor(Material::PropertyToId("_EmissionColor")), black);

    auto* door = Part("Body/DoorHinge")->GetComponent<Animator>();
    EXPECT_TRUE(door->IsInState("Open"));
    std::vector<std::string> stateAtDoorEvent;
    // The state is sampled while the event is being raised. Because each call adds an entry, one
    // comparison checks both the order and the number of announcements.
    auto s = CarAnimation::OnDoorClosed.Subscribe(
        [&](CarAnimation*, const EventArgs&) { stateAtDoorEvent.push_back(door->CurrentStateName()); });
    GameManager::Instance()->LevelStart();
    StepSeconds(0.2);
    EXPECT_EQ(stateAtDoorEvent, std::vector<std::string>{"Open"}) << "announced once, before the trigger";
    EXPECT_TRUE(door->IsInState("Closing"));
    EXPECT_EQ(door->ResolveClip(1)->AssetName(), "AmbulanceDoorClose") << "the model's own clip";
    StepSeconds(1);
    // w is the cosine of half the angle, so a tolerance of 1e-3 accepts a door within about 5
    // degrees of its unrotated pose.
    EXPECT_NEAR(Part("Body/DoorHinge")->GetTransform().LocalRotation().w, 1.0f, 1e-3) << "shut";
}

TEST_F(CarLooksTest, ModelsSharingTheBodyMaterialWearTheirOwnColour) {
    struct Case {
        int level;
        const char* vehicle;
        glm::vec4 color;
    };
    for (const Case& c :
         {Case{3, "MedicBuggy", {1.0f, 0.48f, 0.08f, 1}}, Case{4, "PoliceCar", {0.1f, 0.2f, 0.55f, 1}}}) {
        SCOPED_TRACE(c.vehicle);
        OpenLevel(c.level, c.vehicle);
        // Both vehicles have the same door path, but the painted body part is the chassis on the
        // buggy and the shell on the police car.
        for (const char* part : {"Body/DoorHinge/Door", c.level == 3 ? "Body/Chassis" : "Body/Shell"}) {
            auto* renderer = Part(part)->GetComponent<MeshRenderer>();
            ASSERT_TRUE(renderer->HasPropertyBlock(0)) << part;
            MaterialPropertyBlock block;
            renderer->GetPropertyBlock(block, 0);
            EXPECT_EQ(block.GetColor(Material::PropertyToId("_AlbedoColor")), c.color) << part;
            // Both cases must name the same shared asset, which shows that the colour comes from
            // the property block and not from a separate material per vehicle.
            EXPECT_EQ(renderer->GetSharedMaterial(0)->AssetName(), "VehicleBody");
        }
    }
}

} // namespace

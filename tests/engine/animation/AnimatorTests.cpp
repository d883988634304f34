/*
 * Tests animation from the JSON assets up to what they do to objects in a world. The first fixture
 * writes clips and controllers into a temporary assets folder, puts an Animator on a "Car" with a
 * child "Door", steps the world and reads the door's transform, active flag or material values.
 * Clips find their target by the child's name, so "Door" in the JSON and in the object tree must
 * agree. The second fixture needs no world: it loads assets straight from an AssetDatabase to
 * check load errors and curve evaluation.
 */
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "support/TestWorld.h"

#include <cmath>
#include <string>

using namespace engine;

namespace {

// These are computed during static initialisation, before a world exists. Tests pass either such a
// hash or the plain name, which exercises both forms of the calls.
const int CLOSE = Animator::StringToHash("Close");
const int SPEED = Animator::StringToHash("Speed");
const int BASE_COLOR = Material::PropertyToId("_BaseColor");
const int EMISSION = Material::PropertyToId("_EmissionColor");

/// A world whose assets folder is a fresh temporary folder the test writes into.
class AnimatorTest : public testing_support::TestWorld {
protected:
    // `dir` is a member, so the folder already exists when SetUp runs.
    std::string AssetsDir() const override { return dir.Path(); }
    void SetUp() override {
        // The base class must go first, as `world` is used on the next line.
        TestWorld::SetUp();
        world->CreateScene("T");
        dir.Write("animation/Open.asset.json", R"({"type": "AnimationClip", "_curves": [
            {"path": "Door", "property": "PositionY", "keys": [{"t": 0, "value": 0}]}]})");
        dir.Write("animation/Close.asset.json", R"({"type": "AnimationClip", "_curves": [
            {"path": "Door", "property": "PositionY", "keys": [{"t": 0, "value": 0}, {"t": 1, "value": 1}]}]})");
        // Runs to -4 where the shared Close clip runs to 1, so the sign of the door's height tells
        // which clip is playing.
        dir.Write("animation/VanClose.asset.json", R"({"type": "AnimationClip", "_curves": [
            {"path": "Door", "property": "PositionY", "keys": [{"t": 0, "value": 0}, {"t": 1, "value": -4}]}]})");
        // "Close" names the trigger, the state and the clip. The transition has no exit time, so
        // the trigger alone fires it.
        dir.Write("animation/Door.asset.json", R"({"type": "AnimatorController",
            "_parameters": [{"name": "Close", "type": "Trigger"}, {"name": "Speed", "type": "Float"}],
            "_states": [{"name": "Open", "clip": {"asset": "animation/Open"}},
                        {"name": "Close", "clip": {"asset": "animation/Close"}}],
            "_defaultState": "Open",
            "_transitions": [{"from": "Open", "to": "Close", "conditions": [{"parameter": "Close"}]}]})");
    }
    // Gives null when the load fails or the asset is of another type. The expectation only records
    // a failed load and lets the test go on with the null.
    template <class T> T* LoadAsset(const std::string& path) {
        std::string error;
        DataAsset* asset = world->Assets().LoadDataAsset(path, error);
        EXPECT_NE(asset, nullptr) << error;
        return dynamic_cast<T*>(asset);
    }
    /// "Car" with a child "Door", animated by the controller at `controllerPath`.
    Animator* MakeCar(const std::string& controllerPath = "animation/Door") {
        GameObject* car = world->CreateObject("Car");
        // Kept in the fixture so that DoorY() and the tests can reach it.
        door = world->CreateObject("Door");
        door->GetTransform().SetParent(&car->GetTransform(), false);
        auto* animator = car->AddComponent<Animator>();
        animator->SetController(LoadAsset<AnimatorController>(controllerPath));
        return animator;
    }
    // Needs `door` to be set, by MakeCar() or by the test itself.
    float DoorY() const { return door->GetTransform().LocalPosition().y; }

    testing_support::TempDir dir;
    // Null until a test creates its car, and dangling once a test destroys the door.
    GameObject* door = nullptr;
};

TEST_F(AnimatorTest, TriggerFiresItsTransitionAndTheClipDrivesTheChild) {
    Animator* animator = MakeCar();
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Open");
    Step(10);
    EXPECT_EQ(animator->CurrentStateName(), "Open") << "nothing fires without the trigger";

    animator->SetTrigger(CLOSE);
    // A trigger that is set but not yet used reads as true through GetBool.
    EXPECT_TRUE(animator->GetBool(CLOSE));
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Close");
    EXPECT_FALSE(animator->GetBool(CLOSE)) << "the transition used the trigger up";
    EXPECT_FLOAT_EQ(DoorY(), 0.0f) << "a new state is sampled from its start";

    StepSeconds(0.5);
    // The curve goes from 0 to 1 in one second, so half a second gives 0.5. The step that switched
    // state sampled time 0 and adds nothing.
    EXPECT_NEAR(DoorY(), 0.5f, 1e-4f);
    EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 1e-4f);
    StepSeconds(2.0);
    EXPECT_FLOAT_EQ(DoorY(), 1.0f) << "a clip that does not loop holds its last pose";
    // About 2.5 seconds of a one-second clip have passed. The pose stops at the last key, but the
    // normalized time runs on past 1.
    EXPECT_GT(animator->NormalizedTime(), 2.0f);
}

TEST_F(AnimatorTest, ClipOverrideByNameReplacesTheStateClip) {
    // Authored on a prefab, as a vehicle model gives its own door clip to the shared controller.
    dir.Write("prefabs/Van.prefab.json", R"({"name": "Van",
        "components": [{"type": "Animator", "_controller": {"asset": "animation/Door"},
            "_overrides": [{"original": "Close", "clip": {"asset": "animation/VanClose"}}]}],
        "children": [{"name": "Door"}]})");
    std::string error;
    GameObject* prefab = world->Assets().LoadPrefab("prefabs/Van", error);
    ASSERT_NE(prefab, nullptr) << error;
    // The prefab is only the template; the copy in the world is what gets stepped, so the door is
    // looked up in the copy.
    GameObject* van = Instantiate(*prefab);
    door = &van->GetTransform().Find("Door")->GetGameObject();
    auto* animator = van->GetComponent<Animator>();
    Step();
    animator->SetTrigger("Close");
    StepSeconds(0.5);
    // Half of the way to -4 is -2. The switch to Close happens within these steps, so the clip
    // runs slightly short of half a second; one frame is worth about 0.07 here, which the
    // tolerance covers.
    EXPECT_NEAR(DoorY(), -2.0f, 0.1f);

    // Set in code, and removed again: the state's own clip is back at once.
    animator->SetClipOverride("Close", nullptr);
    Step();
    // The state's own clip is picked up at the time already reached, a little over half a second,
    // and not from its start, which would read 0.
    EXPECT_NEAR(DoorY(), 0.53f, 0.03f);
    animator->SetClipOverride("Close", LoadAsset<AnimationClip>("animation/VanClose"));
    Step();
    // The time carries on through this swap as well, so the override resumes beyond its halfway
    // value of -2.
    EXPECT_LT(DoorY(), -2.0f);
}

TEST_F(AnimatorTest, FloatConditionsAndExitTimesSwitchStates) {
    dir.Write("animation/Idle.asset.json",
              R"({"type": "AnimationClip", "_loop": true, "_duration": 1, "_curves": [
        {"path": "Door", "property": "PositionX", "keys": [{"t": 0, "value": 0}, {"t": 1, "value": 1}]}]})");
    dir.Write("animation/Drive.asset.json", R"({"type": "AnimationClip", "_curves": [
        {"path": "Door", "property": "PositionX", "keys": [{"t": 0, "value": 10}, {"t": 0.5, "value": 11}]}]})");
    // No default state is named, so the first one is used. Drive plays at double speed and leaves
    // only when its exit time is reached and the speed is low; Stop has no clip.
    dir.Write("animation/Car.asset.json", R"({"type": "AnimatorController",
        "_parameters": [{"name": "Speed", "type": "Float", "default": 0}],
        "_states": [{"name": "Idle", "clip": {"asset": "animation/Idle"}},
                    {"name": "Drive", "clip": {"asset": "animation/Drive"}, "speed": 2},
                    {"name": "Stop"}],
        "_transitions": [
            {"from": "Idle", "to": "Drive", "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.5}]},
            {"from": "Drive", "to": "Stop", "hasExitTime": true, "exitTime": 1,
             "conditions": [{"parameter": "Speed", "mode": "Less", "threshold": 0.5}]}]})");
    Animator* animator = MakeCar("animation/Car");
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Idle") << "the first state is the default";
    StepSeconds(1.25);
    // 1.25 seconds into a looping one-second clip is 0.25 of the next round, and the curve's value
    // equals its time.
    EXPECT_NEAR(door->GetTransform().LocalPosition().x, 0.25f, 0.02f) << "Idle loops";

    // Exactly the threshold, which must not count as greater.
    animator->SetFloat(SPEED, 0.5f);
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Idle") << "Greater is strict";
    animator->SetFloat("Speed", 0.75f);
    Step();
    EXPECT_EQ(animator->CurrentStateName(), "Drive");
    EXPECT_FLOAT_EQ(animator->GetFloat(SPEED), 0.75f);

    // This meets the Less condition at once, so from here only the exit time holds Drive back.
    animator->SetFloat(SPEED, 0.0f);
    StepSeconds(0.2); // Drive plays at double speed: 0.4 s of its 0.5 s
    EXPECT_EQ(animator->CurrentStateName(), "Drive") << "waits for its exit time";
    // 0.4 of the clip's 0.5 seconds is 80% of the way from 10 to 11.
    EXPECT_NEAR(door->GetTransform().LocalPosition().x, 10.8f, 0.05f);
    StepSeconds(0.1);
    // At double speed, 0.3 seconds of play is 0.6 of clip time, past the 0.5 end that exit time 1
    // stands for.
    EXPECT_EQ(animator->CurrentStateName(), "Stop");
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(door->GetTransform().LocalPosition().x, 11.0f) << "a state without a clip holds the pose";
}

TEST_F(AnimatorTest, MaterialCurvesWriteThroughThePropertyBlock) {
    // The color curve gives no slot and is read back from slot 0; the float curve names slot 1.
    // The explicit duration of 2 outlasts the color keys, which end at 1.
    dir.Write("animation/Blink.asset.json", R"({"type": "AnimationClip", "_duration": 2, "_curves": [
        {"path": "Door", "property": "MaterialColor", "material": "_BaseColor",
         "colorKeys": [{"t": 0, "value": [1, 0, 0, 1]}, {"t": 1, "value": [0, 0, 1, 1]}]},
        {"path": "Door", "property": "MaterialFloat", "material": "_Glow", "slot": 1,
         "keys": [{"t": 0, "value": 0}, {"t": 2, "value": 4}]}]})");
    dir.Write("animation/Blinker.asset.json", R"({"type": "AnimatorController",
        "_states": [{"name": "Blink", "clip": {"asset": "animation/Blink"}}]})");
    Animator* animator = MakeCar("animation/Blinker");
    auto material = std::make_unique<Material>();
    material->SetColor(BASE_COLOR, glm::vec4(1.0f));
    // Taken before the move below, which leaves `material` empty.
    Material* shared = material.get();
    world->Assets().AddAsset("materials/Lamp", std::move(material));
    auto* renderer = door->AddComponent<MeshRenderer>();
    // Both slots hold the same material, so a value that differs between them can only come from a
    // property block.
    renderer->SetMaterials({Ref<Material>(shared), Ref<Material>(shared)});
    // Another component's override in the same block survives the animation's writes.
    MaterialPropertyBlock own;
    own.SetColor(EMISSION, glm::vec4(0, 1, 0, 1));
    // Set before the first step, so the animation's writes land on a block that already has
    // content.
    renderer->SetPropertyBlock(own);

    Step();
    StepSeconds(0.5);
    glm::vec4 c = renderer->ResolveColor(0, BASE_COLOR);
    // Half a second is midway from red to blue, so both channels are at 0.5.
    EXPECT_NEAR(c.r, 0.5f, 0.02f);
    EXPECT_NEAR(c.b, 0.5f, 0.02f);
    EXPECT_EQ(renderer->ResolveColor(0, EMISSION), glm::vec4(0, 1, 0, 1));
    // The glow curve rises from 0 to 4 in two seconds, which gives 1 after half a second.
    EXPECT_NEAR(renderer->ResolveFloat(1, Material::PropertyToId("_Glow")), 1.0f, 0.05f)
        << "slot 1's own block";
    EXPECT_FLOAT_EQ(renderer->ResolveFloat(0, Material::PropertyToId("_Glow")), 0.0f);
    EXPECT_EQ(shared->GetColor(BASE_COLOR), glm::vec4(1.0f)) << "the material asset is untouched";
    EXPECT_EQ(animator->CurrentStateName(), "Blink");
}

TEST_F(AnimatorTest, RotationCurvesKeepTheirAnglesPastNinetyDegrees) {
    // Reading X back from the rotation past 90° gives an equivalent triple with Y and Z flipped
    // by 180°; the animator must keep the angles it wrote.
    dir.Write("animation/Tilt.asset.json", R"({"type": "AnimationClip", "_curves": [
        {"path": "Door", "property": "RotationX", "keys": [{"t": 0, "value": 0}, {"t": 1, "value": 170}]},
        {"path": "Door", "property": "RotationY", "keys": [{"t": 0, "value": 30}]},
        {"path": "Door", "property": "ScaleZ", "keys": [{"t": 0, "value": 1}, {"t": 1, "value": 3}]}]})");
    dir.Write("animation/Tilter.asset.json", R"({"type": "AnimatorController",
        "_states": [{"name": "Tilt", "clip": {"asset": "animation/Tilt"}}]})");
    // The animator works from inside the world's step, so the returned pointer is not needed.
    MakeCar("animation/Tilter");
    Step();
    // One frame at a time, so that each intermediate angle is checked. A frame is 1/60 of a
    // second, or about 2.8 degrees; the angle passes 90 at i = 31, where it is about 90.7.
    for (int i = 0; i < 60; ++i) {
        Step();
        float x = 170.0f * std::min((i + 1) / 60.0f, 1.0f);
        glm::quat expected = Transform::EulerToQuat({x, 30.0f, 0.0f});
        // A quaternion and its negative are the same rotation, so the absolute dot product is
        // compared with 1.
        float dot = std::abs(glm::dot(door->GetTransform().LocalRotation(), expected));
        ASSERT_NEAR(dot, 1.0f, 1e-4f) << "frame " << i << " x " << x;
    }
    EXPECT_NEAR(door->GetTransform().LocalScale().z, 3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(door->GetTransform().LocalScale().x, 1.0f) << "unanimated axes are left alone";
}

TEST_F(AnimatorTest, ActiveCurvesSwitchChildrenOnAndOff) {
    dir.Write("animation/Flash.asset.json",
              R"({"type": "AnimationClip", "_loop": true, "_duration": 1, "_curves": [
        {"path": "Door", "property": "Active", "keys": [{"t": 0, "value": 1}, {"t": 0.5, "value": 0}]}]})");
    dir.Write("animation/Flasher.asset.json", R"({"type": "AnimatorController",
        "_states": [{"name": "Flash", "clip": {"asset": "animation/Flash"}}]})");
    // The animator sits on the car, not on the door, so it keeps running while the door is
    // switched off and can switch it on again.
    MakeCar("animation/Flasher");
    Step();
    EXPECT_TRUE(door->ActiveSelf());
    StepSeconds(0.4);
    // Interpolating between the keys would give 0.2 at 0.4 seconds; the curve must still use the
    // first key's 1.
    EXPECT_TRUE(door->ActiveSelf()) << "held, not interpolated";
    StepSeconds(0.2);
    EXPECT_FALSE(door->ActiveSelf());
    StepSeconds(0.5);
    // About 1.1 seconds have passed, which is 0.1 into the second round.
    EXPECT_TRUE(door->ActiveSelf()) << "looped back to the first key";
}

TEST_F(AnimatorTest, MissingChildAndUnknownParametersWarnAndCarryOn) {
    // Two of the curves cannot be applied: there is no "Hood" child, and the door has no
    // MeshRenderer. The last curve is sound and shows that the others do not stop the clip.
    dir.Write("animation/Partial.asset.json", R"({"type": "AnimationClip", "_curves": [
        {"path": "Hood", "property": "PositionY", "keys": [{"t": 0, "value": 5}]},
        {"path": "Door", "property": "MaterialFloat", "material": "_Glow", "keys": [{"t": 0, "value": 1}]},
        {"path": "Door", "property": "PositionZ", "keys": [{"t": 0, "value": 2}]}]})");
    dir.Write("animation/PartialCtl.asset.json", R"({"type": "AnimatorController",
        "_parameters": [{"name": "Speed", "type": "Float"}],
        "_states": [{"name": "Main", "clip": {"asset": "animation/Partial"}}]})");
    Animator* animator = MakeCar("animation/PartialCtl");
    Step(3);
    EXPECT_TRUE(logs.Contains("clip 'Partial' animates 'Hood', which is not there", LogLevel::Warning));
    EXPECT_TRUE(logs.Contains("'_Glow' of 'Door', which has no MeshRenderer", LogLevel::Warning));
    EXPECT_FLOAT_EQ(door->GetTransform().LocalPosition().z, 2.0f) << "the other curves still play";

    // The four calls that follow add three lines: the repeated 'Honk' is not logged again, while
    // the wrong parameter type and the NaN each add one.
    size_t before = logs.lines.size();
    animator->SetTrigger("Honk");
    animator->SetTrigger("Honk");
    animator->SetTrigger(SPEED); // a float, not a trigger
    animator->SetFloat(SPEED, NAN);
    EXPECT_EQ(logs.lines.size(), before + 3) << "one warning per parameter";
    EXPECT_TRUE(logs.Contains("no parameter 'Honk'", LogLevel::Warning));
    // The NaN is refused and the parameter keeps its earlier value.
    EXPECT_FLOAT_EQ(animator->GetFloat(SPEED), 0.0f);
    animator->Play("Nowhere");
    EXPECT_TRUE(logs.Contains("has no state 'Nowhere'", LogLevel::Warning));
    // Asking for an unknown state leaves the current one playing.
    EXPECT_EQ(animator->CurrentStateName(), "Main");

    // The door goes away: its curves are skipped from then on, without a crash.
    world->DestroyImmediate(door);
    // `door` dangles from here on, so DoorY() must not be called any more.
    Step(2);
    EXPECT_EQ(animator->CurrentStateName(), "Main");
}

TEST_F(AnimatorTest, PlaySwitchesAtOnceAndCopiesStartFresh) {
    Animator* animator = MakeCar();
    Step();
    animator->Play("Close");
    // Checked without a step in between: Play switches within the call, unlike a trigger, which
    // waits for the next step.
    EXPECT_EQ(animator->CurrentStateName(), "Close");
    StepSeconds(0.5);
    // Copied in the middle of Close. The copy shares the controller but not the playing state, so
    // it begins in the default state while the original stays where it was.
    GameObject* copy = Instantiate(animator->GetGameObject());
    auto* copied = copy->GetComponent<Animator>();
    EXPECT_EQ(copied->Controller(), animator->Controller());
    Step();
    EXPECT_EQ(copied->CurrentStateName(), "Open");
    EXPECT_EQ(animator->CurrentStateName(), "Close");
}

// Loads assets through a database of its own, so errors come back as text and no objects or
// stepping are involved.
class AnimationContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A valid clip for the controllers under test to refer to, so that a missing clip is not
        // the error they report.
        dir.Write(
            "animation/Clip.asset.json",
            R"({"type": "AnimationClip", "_curves": [{"property": "PositionX", "keys": [{"t": 0, "value": 1}]}]})");
    }
    // Expects the load to fail and returns the reason. Every call writes to the same path, so the
    // database is cleared first to make it read the new text instead of an asset it may still
    // hold.
    std::string LoadError(const std::string& json) {
        dir.Write("animation/Bad.asset.json", json);
        db.Clear();
        std::string error;
        EXPECT_EQ(db.LoadDataAsset("animation/Bad", error), nullptr) << json;
        return error;
    }
    testing_support::TempDir dir;
    // Must stay below `dir`, since members are initialised in order of declaration and this one
    // uses its path.
    AssetDatabase db{dir.Path()};
};

TEST_F(AnimationContentTest, BadControllersAndClipsAreLoadErrors) {
    // Shared valid parts, so that each case built from them carries just the fault it is about.
    // The transitions to 'Z' and from 'Q' set an exit time for the same reason: without one they
    // would also break the rule that a transition needs a condition or an exit time.
    const std::string states =
        R"("_states": [{"name": "A", "clip": {"asset": "animation/Clip"}}, {"name": "B"}])";
    const std::string params = R"("_parameters": [{"name": "Go", "type": "Trigger"}, {"name": "Speed"}])";
    struct Case {
        std::string json;
        const char* message;
    } cases[] = {
        {R"({"type": "AnimatorController", "_states": [{"name": "A", "clip": {"asset": "animation/Missing"}}]})",
         "no asset 'animation/Missing'"},
        {R"({"type": "AnimatorController", )" + states + R"(, "_defaultState": "C"})",
         "/_defaultState: no state 'C'"},
        {R"({"type": "AnimatorController", )" + states + R"(, "_transitions": [{"from": "A", "to": "Z",
            "hasExitTime": true}]})",
         "no state 'Z'"},
        {R"({"type": "AnimatorController", )" + states + R"(, "_transitions": [{"from": "Q", "to": "A",
            "hasExitTime": true}]})",
         "no state 'Q'"},
        {R"({"type": "AnimatorController", )" + states + "," + params + R"(, "_transitions": [{"from": "Any",
            "to": "B", "conditions": [{"parameter": "Jump"}]}]})",
         "no parameter 'Jump'"},
        {R"({"type": "AnimatorController", )" + states + "," + params + R"(, "_transitions": [{"from": "A",
            "to": "B", "conditions": [{"parameter": "Go", "mode": "Greater"}]}]})",
         "does not fit Trigger parameter 'Go'"},
        {R"({"type": "AnimatorController", )" + states + R"(, "_transitions": [{"from": "A", "to": "B"}]})",
         "needs a condition or an exit time"},
        {R"({"type": "AnimatorController", "_states": [{"name": "A"}, {"name": "A"}]})",
         "state 'A' is declared twice"},
        {R"({"type": "AnimatorController", "_parameters": [{"name": "X"}, {"name": "X"}]})",
         "declared twice"},
        {R"({"type": "AnimationClip", "_curves": [{"path": "D", "property": "PositionX", "keys": []}]})",
         "the curve has no keys"},
        {R"({"type": "AnimationClip", "_curves": [{"property": "PositionX",
            "keys": [{"t": 1, "value": 0}, {"t": 0.5, "value": 1}]}]})",
         "keys must be in time order"},
        {R"({"type": "AnimationClip", "_curves": [{"property": "MaterialFloat", "keys": [{"t": 0, "value": 0}]}]})",
         "needs the shader property name"},
        {R"({"type": "AnimationClip", "_curves": [{"property": "MaterialColor", "material": "_C",
            "keys": [{"t": 0, "value": 0}]}]})",
         "takes \"colorKeys\""},
        {R"({"type": "AnimationClip", "_curves": [{"property": "Wobble", "keys": [{"t": 0, "value": 0}]}]})",
         "'Wobble' is not a value of AnimatedProperty"},
    };
    for (const Case& c : cases) {
        std::string error = LoadError(c.json);
        // Looks for a fragment only, as the full error may hold more, such as the place in the
        // file.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << "\n" << error;
    }
}

// The duration comes from the latest key of the whole clip: the second curve's 2.5, not the first
// curve's 1.5.
TEST_F(AnimationContentTest, ClipDurationDefaultsToTheLastKey) {
    dir.Write("animation/Two.asset.json", R"({"type": "AnimationClip", "_curves": [
        {"property": "PositionX", "keys": [{"t": 0, "value": 0}, {"t": 1.5, "value": 3}]},
        {"property": "ScaleY", "keys": [{"t": 2.5, "value": 1}]}]})");
    std::string error;
    auto* clip = dynamic_cast<AnimationClip*>(db.LoadDataAsset("animation/Two", error));
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_FLOAT_EQ(clip->Duration(), 2.5f);
    const AnimationCurve& c = clip->Curves()[0];
    // Times outside the keys give the nearest end value. Inside, 0.75 is half of 1.5, so the
    // result is half of 3.
    EXPECT_FLOAT_EQ(c.Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.75f), 1.5f);
    EXPECT_FLOAT_EQ(c.Evaluate(9.0f), 3.0f);
    // A time that is not a number maps to the start of the clip instead of spreading into the
    // pose.
    EXPECT_FLOAT_EQ(clip->LocalTime(NAN), 0.0f);
}

} // namespace

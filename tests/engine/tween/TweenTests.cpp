/*
 * Starts tweens on transforms and on values behind accessors, steps the world in frames of 1/60 s
 * and checks where the values are. A call on Tweens returns a handle whose options chain, and
 * nothing moves until the world's TweenRunner advances it in a frame; that runner is added on
 * first use. A tween belongs to its target, so it can be killed through its handle, its component
 * or the whole object, and it ends quietly when the target is destroyed. The last test checks the
 * ease curves by themselves, without a world.
 */
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/Tweens.h"
#include "support/TestWorld.h"

#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <string>
#include <vector>

using namespace engine;

namespace {

/// Stands in for a UI element whose value is reached through accessors (alpha, fill, colour).
class Dial : public Component {
public:
    float value = 0.0f;
    glm::vec4 color{1.0f};

    float Value() const { return value; }
    void SetValue(float v) { value = v; }
    const glm::vec4& Color() const { return color; }
    void SetColor(const glm::vec4& c) { color = c; }
};

class TweenTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        world->CreateScene("Tweens");
        object = world->CreateObject("Mover");
    }
    Transform& T() { return object->GetTransform(); }
    float X() { return T().LocalPosition().x; }

    GameObject* object = nullptr;
};

constexpr float TOL = 1e-3f;

TEST_F(TweenTest, OutQuadIsTheDefaultEaseAndTheEndIsExact) {
    int completions = 0;
    TweenHandle h = Tweens::MoveLocalX(T(), 10.0f, 1.0f).OnComplete([&] { ++completions; });
    // 30 frames are half of the 1 s duration: 1 - (1 - 0.5)² = 0.75, so 7.5 of 10.
    Step(30);
    EXPECT_NEAR(X(), 7.5f, TOL) << "out-quad is three quarters of the way at half time";
    EXPECT_TRUE(h.IsActive());
    EXPECT_TRUE(Tweens::IsTweening(T()));
    // One frame more than the remaining 30, so that rounding in the summed frame times cannot
    // leave the tween just short of its end.
    Step(31);
    EXPECT_EQ(X(), 10.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(h.IsActive());
    EXPECT_FALSE(Tweens::IsTweening(T()));
    h.SetEase(Ease::Linear).Kill(); // a finished handle ignores options
}

TEST_F(TweenTest, EveryPropertyReachesHalfWayWithLinearEase) {
    GameObject* parent = world->CreateObject("Parent");
    // At 100 the parent keeps world and local values apart: the world move goes from 100 to 104
    // and is at 102 half way, while locally that is only 2.
    parent->GetTransform().SetPosition({100, 0, 0});
    T().SetParent(&parent->GetTransform(), false);
    Dial* dial = object->AddComponent<Dial>();

    // The start is a function so that the tween is created only after the loop has reset the
    // values; reads are widened to four components so that one check fits them all.
    struct Case {
        std::string name;
        std::function<TweenHandle()> start;
        std::function<glm::vec4()> read;
        glm::vec4 expected;
    };
    auto pos = [&] { return glm::vec4(T().LocalPosition(), 0); };
    auto scale = [&] { return glm::vec4(T().LocalScale(), 0); };
    std::vector<Case> cases = {
        {"MoveLocalY", [&] { return Tweens::MoveLocalY(T(), 4, 1); }, pos, {0, 2, 0, 0}},
        {"MoveLocalZ", [&] { return Tweens::MoveLocalZ(T(), -4, 1); }, pos, {0, 0, -2, 0}},
        {"MoveLocal",
         [&] {
             return Tweens::MoveLocal(T(), {2, 4, 6}, 1);
         },
         pos,
         {1, 2, 3, 0}},
        {"Move (world)",
         [&] {
             return Tweens::Move(T(), {104, 0, 0}, 1);
         },
         [&] { return glm::vec4(T().Position(), 0); },
         {102, 0, 0, 0}},
        {"ScaleLocalX", [&] { return Tweens::ScaleLocalX(T(), 3, 1); }, scale, {2, 1, 1, 0}},
        {"ScaleLocalZ", [&] { return Tweens::ScaleLocalZ(T(), 0, 1); }, scale, {1, 1, 0.5f, 0}},
        {"ScaleLocalUniform", [&] { return Tweens::ScaleLocalUniform(T(), 3, 1); }, scale, {2, 2, 2, 0}},
        {"ScaleLocal",
         [&] {
             return Tweens::ScaleLocal(T(), {3, 5, 1}, 1);
         },
         scale,
         {2, 3, 1, 0}},
        {"To (float)",
         [&] {
             return Tweens::To(
                 *dial, [dial] { return dial->value; }, [dial](float v) { dial->value = v; }, 1, 1);
         },
         [&] { return glm::vec4(dial->value, 0, 0, 0); },
         {0.5f, 0, 0, 0}},
        {"To (accessors)",
         [&] { return Tweens::To(*dial, &Dial::Value, &Dial::SetValue, -1, 1); },
         [&] { return glm::vec4(dial->value, 0, 0, 0); },
         {-0.5f, 0, 0, 0}},
        {"ToVector4 (accessors)",
         [&] {
             return Tweens::ToVector4(*dial, &Dial::Color, &Dial::SetColor, {0, 0, 0, 1}, 1);
         },
         [&] { return dial->color; },
         {0.5f, 0.5f, 0.5f, 1}},
        {"ToVector4 (colour)",
         [&] {
             return Tweens::ToVector4(
                 *dial, [dial] { return dial->color; }, [dial](const glm::vec4& c) { dial->color = c; },
                 {1, 0, 0, 0}, 1);
         },
         [&] { return dial->color; },
         {1, 0.5f, 0.5f, 0.5f}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from zero position, unit scale and a white dial, which the expected
        // halves rely on: scale 1 to 3 gives 2, and 1 to 0 gives 0.5.
        T().SetLocal({0, 0, 0}, glm::quat(1, 0, 0, 0), {1, 1, 1});
        dial->value = 0;
        dial->color = glm::vec4(1);
        TweenHandle h = c.start().SetEase(Ease::Linear);
        Step(30);
        glm::vec4 got = c.read();
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(got[i], c.expected[i], TOL) << "component " << i;
        }
        // Half the tween is still to come; left alive it would write over the next row's values.
        h.Kill();
    }
}

TEST_F(TweenTest, EndlessYoyoGoesThereAndBackAndNeverCompletes) {
    bool completed = false;
    Tweens::MoveLocalX(T(), 10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
        completed = true;
    });
    // One sample each half second: 0 to 10 takes 1 s and the way back another, so the pattern
    // repeats every four samples.
    const float expected[] = {5, 10, 5, 0, 5, 10, 5, 0};
    for (float e : expected) {
        Step(30);
        EXPECT_NEAR(X(), e, 0.01f);
    }
    StepSeconds(20.0);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(Tweens::IsTweening(T()));
}

TEST_F(TweenTest, FiniteLoopsPlayTheirCountThenComplete) {
    struct Case {
        // Counts plays, not repeats after the first, so with 1 s each the tween lasts this many
        // seconds. At 1.5 s the second play is half done and reads 5 in either direction; with
        // Yoyo an even count ends back at 0.
        int loops;
        LoopType type;
        float atOneAndAHalf; // seconds into a 1 s linear tween 0 → 10
        float final;
    } cases[] = {
        {3, LoopType::Restart, 5.0f, 10.0f},
        {2, LoopType::Yoyo, 5.0f, 0.0f}, // the last play comes back
        {3, LoopType::Yoyo, 5.0f, 10.0f},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.loops);
        T().SetLocalPosition({0, 0, 0});
        int completions = 0;
        Tweens::MoveLocalX(T(), 10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
            ++completions;
        });
        Step(90);
        EXPECT_NEAR(X(), c.atOneAndAHalf, 0.01f);
        EXPECT_EQ(completions, 0);
        // Runs out the rest of the time after the 1.5 s already stepped, with 0.05 s to spare:
        // 0.55 s for two plays, 1.55 s for three.
        StepSeconds(c.loops - 1.5 + 0.05);
        EXPECT_NEAR(X(), c.final, 1e-5f);
        EXPECT_EQ(completions, 1);
        Step(60);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TweenTest, KillStopsWithoutCompletingAndFreezesTheValue) {
    Dial* dial = object->AddComponent<Dial>();
    int completions = 0;
    Tweens::MoveLocalX(T(), 10.0f, 1.0f).OnComplete([&] { ++completions; });
    TweenHandle fade = Tweens::To(
                           *dial, [dial] { return dial->value; }, [dial](float v) { dial->value = v; }, 1, 1)
                           .OnComplete([&] { ++completions; });
    TweenHandle other = Tweens::MoveLocalY(T(), 5.0f, 1.0f).OnComplete([&] { ++completions; });
    Step(20);
    float frozenX = X(), frozenY = T().LocalPosition().y, frozenDial = dial->value;

    // Matches on the Transform itself, so the tween of the dial on the same object is not counted
    // and lives on.
    EXPECT_EQ(Tweens::Kill(T()), 2) << "both transform tweens of that target";
    EXPECT_TRUE(fade.IsActive());
    EXPECT_FALSE(other.IsActive());
    fade.Kill();
    EXPECT_FALSE(Tweens::IsTweening(*object));
    Step(120);
    EXPECT_EQ(X(), frozenX);
    EXPECT_EQ(T().LocalPosition().y, frozenY);
    EXPECT_EQ(dial->value, frozenDial);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, KillingAGameObjectStopsTheTweensOfItsTransformAndComponents) {
    Dial* dial = object->AddComponent<Dial>();
    Tweens::MoveLocalX(T(), 10.0f, 1.0f);
    Tweens::To(
        *dial, [dial] { return dial->value; }, [dial](float v) { dial->value = v; }, 1, 1);
    GameObject* bystander = world->CreateObject("Bystander");
    Tweens::MoveLocalX(bystander->GetTransform(), 10.0f, 1.0f);
    EXPECT_TRUE(Tweens::IsTweening(*object));
    EXPECT_EQ(Tweens::Kill(*object), 2);
    EXPECT_FALSE(Tweens::IsTweening(*object));
    EXPECT_TRUE(Tweens::IsTweening(bystander->GetTransform()));
}

TEST_F(TweenTest, RotationTurnsTheShortestWayAcrossZero) {
    T().SetLocalEulerAngles({0, 350, 0});
    // 350 and 10 are 20 degrees apart through 0 and 340 the other way. From -10, a quarter of the
    // short way gives -5 and half gives 0.
    Tweens::RotateLocal(T(), glm::vec3(0, 10, 0), 1.0f).SetEase(Ease::Linear);
    auto yawOfForward = [&] {
        glm::vec3 f = T().LocalRotation() * glm::vec3(0, 0, 1);
        return glm::degrees(std::atan2(f.x, f.z)); // -180..180, 0 along +Z
    };
    Step(15);
    EXPECT_NEAR(yawOfForward(), -5.0f, 0.05f);
    Step(15);
    EXPECT_NEAR(yawOfForward(), 0.0f, 0.05f) << "passes through 0, not 180";
    Step(31);
    EXPECT_NEAR(yawOfForward(), 10.0f, 1e-3f);

    // The quaternion form, from the far side of the double cover, takes the short way too.
    T().SetLocalRotation(glm::angleAxis(glm::radians(-20.0f), glm::vec3(0, 1, 0)));
    // The minus flips all four components, which is the same rotation, yet a plain blend from the
    // start would take the 320 degree way round and be at 180 half way.
    Tweens::RotateLocal(T(), -glm::angleAxis(glm::radians(20.0f), glm::vec3(0, 1, 0)), 1.0f)
        .SetEase(Ease::Linear);
    Step(30);
    EXPECT_NEAR(yawOfForward(), 0.0f, 0.05f);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsTakenWhenItEnds) {
    TweenHandle h = Tweens::MoveLocalX(T(), 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    // The delay lasts 30 frames. 15 and 14 stay inside it, and 31 more make 60, so the tween has
    // then run for 0.5 s: half way from 4 to 10 is 7.
    Step(15);
    T().SetLocalPosition({4, 0, 0}); // moved by something else while the tween waits
    Step(14);
    EXPECT_EQ(X(), 4.0f) << "nothing changes during the delay";
    EXPECT_TRUE(h.IsActive());
    Step(31);
    EXPECT_NEAR(X(), 7.0f, 0.01f) << "half way from where it was when the delay ended";
}

TEST_F(TweenTest, SnappingKeepsTheValueOnWholeUnits) {
    Tweens::MoveLocalX(T(), 10.0f, 1.0f).SetEase(Ease::Linear).SetSnapping(true);
    std::vector<float> seen;
    for (int i = 0; i < 61; ++i) {
        Step();
        EXPECT_EQ(X(), std::round(X())) << "frame " << i;
        // Records a value only when it changes. At 10 units a second each whole number between the
        // ends lasts about 6 frames, and 0 is seen as well because the first frame's 0.17 rounds
        // down.
        if (seen.empty() || seen.back() != X()) {
            seen.push_back(X());
        }
    }
    EXPECT_EQ(seen.size(), 11u) << "every whole value from 0 to 10 is visited";
    EXPECT_EQ(X(), 10.0f);
}

TEST_F(TweenTest, ZeroOrInvalidDurationFinishesAtTheNextUpdate) {
    const float durations[] = {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()};
    for (float d : durations) {
        SCOPED_TRACE(d);
        logs.lines.clear();
        T().SetLocalPosition({0, 0, 0});
        int completions = 0;
        Tweens::MoveLocalX(T(), 3.0f, d).OnComplete([&] { ++completions; });
        // Even with no duration the target is left alone until the next frame, so options can
        // still be chained on.
        EXPECT_EQ(X(), 0.0f);
        Step();
        EXPECT_EQ(X(), 3.0f);
        EXPECT_EQ(completions, 1);
        // Zero is a fair request and stays silent; -1 and NaN are warned about. NaN != 0 is true,
        // so the one comparison covers both.
        EXPECT_EQ(logs.Contains("duration", LogLevel::Warning), d != 0.0f);
    }
}

TEST_F(TweenTest, TweensOfADestroyedTargetDieSilently) {
    Dial* dial = object->AddComponent<Dial>();
    int setterCalls = 0, completions = 0;
    Tweens::MoveLocalX(T(), 10.0f, 1.0f).OnComplete([&] { ++completions; });
    // The setter reads through a raw pointer: calling it after destruction would be a use after free.
    Tweens::To(
        *dial, [dial] { return dial->value; },
        [dial, &setterCalls](float v) {
            dial->value = v;
            ++setterCalls;
        },
        1, 1)
        .OnComplete([&] { ++completions; });
    Step(10);
    world->Destroy(object);
    Step();
    // Read after the step so that any setter call made up to the actual destruction is already
    // counted.
    int callsAtDestruction = setterCalls;
    Step(120);
    EXPECT_EQ(setterCalls, callsAtDestruction);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(world->GetSubsystem<TweenRunner>()->ActiveCount(), 0u);
}

TEST_F(TweenTest, ACompletionCallbackCanChainTheNextTweenOnTheSameTarget) {
    std::vector<float> ends;
    Tweens::MoveLocalX(T(), 1.0f, 0.5f).OnComplete([&] {
        ends.push_back(X());
        // Started while the runner is still handling the completion of the first tween, so its set
        // of tweens may grow in the middle of an update.
        Tweens::MoveLocalX(T(), -1.0f, 0.5f).OnComplete([&] { ends.push_back(X()); });
    });
    StepSeconds(1.1);
    EXPECT_EQ(ends, (std::vector<float>{1.0f, -1.0f}));
    EXPECT_EQ(world->GetSubsystem<TweenRunner>()->ActiveCount(), 0u);
}

/// Starts a tween from inside a fixed step, as a trigger callback would.
class FixedStepStarter : public Subsystem {
public:
    explicit FixedStepStarter(Transform& t) : _target(&t) {}
    void OnFixedStep(double) override {
        if (_target) {
            Tweens::MoveLocalX(*_target, 10.0f, 1.0f).SetEase(Ease::Linear);
            // Clearing the target makes this a one-time start, although the fixed step keeps
            // coming.
            _target = nullptr;
        }
    }

private:
    Transform* _target;
};

TEST_F(TweenTest, TheFirstTweenMayComeFromInsideASubsystemHook) {
    // This hook causes the runner to be added while the world is going through its subsystems, so
    // that walk has to cope with one more joining.
    world->AddSubsystem<FixedStepStarter>(T());
    world->AddSubsystem<Subsystem>(); // one more after it, so the walk goes on past the hook
    ASSERT_EQ(world->GetSubsystem<TweenRunner>(), nullptr);
    Step();
    ASSERT_NE(world->GetSubsystem<TweenRunner>(), nullptr) << "added on first use";
    EXPECT_NEAR(X(), 10.0f / 60.0f, 1e-4f) << "and advanced in the same frame";
}

TEST(EaseTest, EveryEaseRunsFromZeroToOneWithMirroredInAndOut) {
    for (int i = 0; i < EASE_COUNT; ++i) {
        Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(EvaluateEase(e, 0.0f), 0.0f);
        EXPECT_EQ(EvaluateEase(e, 1.0f), 1.0f);
        // NaN is treated as the start, so a bad time cannot spread into the animated value.
        EXPECT_EQ(EvaluateEase(e, std::numeric_limits<float>::quiet_NaN()), 0.0f);
        for (float t = 0.0f; t <= 1.0f; t += 0.05f) {
            EXPECT_TRUE(std::isfinite(EvaluateEase(e, t)));
        }
    }
    // Families are laid out In, Out, InOut after Linear: Out(t) = 1 - In(1 - t), InOut(0.5) = 0.5,
    // and InOut is In squeezed into the first half (except Back and Elastic, whose InOut forms
    // overshoot and ring with their own constants).
    for (int family = 1; family + 2 < EASE_COUNT; family += 3) {
        Ease in = static_cast<Ease>(family), out = static_cast<Ease>(family + 1),
             inOut = static_cast<Ease>(family + 2);
        SCOPED_TRACE(family);
        EXPECT_NEAR(EvaluateEase(inOut, 0.5f), 0.5f, 1e-4f);
        for (float t = 0.05f; t < 1.0f; t += 0.1f) {
            EXPECT_NEAR(EvaluateEase(out, t), 1.0f - EvaluateEase(in, 1.0f - t), 1e-4f) << t;
            if (in != Ease::InBack && in != Ease::InElastic) {
                // t * 0.5 keeps the input in the first half, where InOut must be In at double
                // speed and half height.
                EXPECT_NEAR(EvaluateEase(inOut, t * 0.5f), 0.5f * EvaluateEase(in, t), 1e-4f) << t;
            }
        }
    }
    EXPECT_NEAR(EvaluateEase(Ease::OutQuad, 0.5f), 0.75f, 1e-6f);
    EXPECT_LT(EvaluateEase(Ease::InBack, 0.3f), 0.0f) << "back eases pull back first";
}

} // namespace

/*
 * Checks how routines (coroutines owned by a component) wait, resume and end as frames are stepped
 * by hand. StartRoutine runs a routine at once up to its first wait; from there the world's
 * scheduler resumes it in a later frame once enough game time has passed. Stopping depends on the
 * owner: deactivating or destroying its object drops the routine, while delayed calls survive
 * deactivation but not destruction. The last part nests one routine in another and destroys the
 * owner of both.
 */
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "support/TestWorld.h"

#include <vector>

using namespace engine;

namespace {

class Waiter : public Component {
public:
    std::vector<uint64_t> resumedFrames;
    std::vector<double> resumedTimes;
    Routine WaitThenMark(double seconds, int times = 1) {
        for (int i = 0; i < times; ++i) {
            co_await Wait{seconds};
            resumedFrames.push_back(Time::FrameCount());
            resumedTimes.push_back(Time::GameTime());
        }
    }
};

class RoutineTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        world->CreateScene("Test");
        waiter = world->CreateObject("w")->AddComponent<Waiter>();
        Step();
    }
    Waiter* waiter = nullptr;
};

TEST_F(RoutineTest, ZeroSecondWaitResumesNextFrame) {
    uint64_t started = Time::FrameCount();
    waiter->StartRoutine(waiter->WaitThenMark(0.0));
    EXPECT_TRUE(waiter->resumedFrames.empty()) << "never resumes in the frame it waited";
    Step();
    ASSERT_EQ(waiter->resumedFrames.size(), 1u);
    EXPECT_EQ(waiter->resumedFrames[0], started + 1);
}

TEST_F(RoutineTest, WaitCountsGameTime) {
    double start = Time::GameTime();
    waiter->StartRoutine(waiter->WaitThenMark(0.5, 2));
    // 0.49 s is just short of the first wait and 0.02 more passes it. Resuming happens on a frame,
    // so it may come up to one frame of 1/60 s late.
    StepSeconds(0.49);
    EXPECT_TRUE(waiter->resumedTimes.empty());
    StepSeconds(0.02);
    ASSERT_EQ(waiter->resumedTimes.size(), 1u);
    EXPECT_NEAR(waiter->resumedTimes[0] - start, 0.5, 1.0 / 60.0 + 1e-9);
    StepSeconds(0.5);
    EXPECT_EQ(waiter->resumedTimes.size(), 2u);
}

TEST_F(RoutineTest, DeactivationStopsRoutinesButNotDelayedCalls) {
    int calls = 0;
    waiter->StartRoutine(waiter->WaitThenMark(0.1));
    waiter->Invoke(0.1, [&] { ++calls; });
    waiter->GetGameObject().SetActive(false);
    StepSeconds(0.2);
    EXPECT_TRUE(waiter->resumedFrames.empty());
    EXPECT_EQ(calls, 1);
    waiter->GetGameObject().SetActive(true);
    StepSeconds(0.2);
    EXPECT_TRUE(waiter->resumedFrames.empty()) << "a stopped routine does not come back";
}

TEST_F(RoutineTest, DestructionStopsRoutinesAndDelayedCalls) {
    int calls = 0;
    waiter->StartRoutine(waiter->WaitThenMark(0.1));
    waiter->Invoke(0.1, [&] { ++calls; });
    world->Destroy(&waiter->GetGameObject());
    StepSeconds(0.3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(world->GetScheduler().PendingCount(), 0u);
}

TEST_F(RoutineTest, RoutineMayDestroyItsOwnObject) {
    struct SelfDestruct : Component {
        Routine Run() {
            // The wait puts the destruction inside a resume by the scheduler, not inside
            // StartRoutine.
            co_await Wait{0.0};
            World::Current()->DestroyImmediate(&GetGameObject());
        }
    };
    auto* s = world->CreateObject("s")->AddComponent<SelfDestruct>();
    // Turns false once the component is gone; s itself must not be read after that.
    Ref<SelfDestruct> ref(s);
    s->StartRoutine(s->Run());
    Step(2);
    EXPECT_FALSE(ref);
}

TEST_F(RoutineTest, FrameTimeIsClampedAndSmoothed) {
    world->Frame(0.5);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.1f);
    // Enough ordinary frames for the smoothed value to forget the long one.
    Step(200);
    EXPECT_NEAR(Time::SmoothDeltaTime(), 1.0 / 60.0, 1e-4);
}

} // namespace

namespace {

// Global because the Nest is destroyed before the test reads the count.
int g_resumedAfterOwnerDied = 0;

class Nest : public engine::Component {
public:
    engine::Routine Outer() {
        // When this call returns, the component is already destroyed, so no member may be touched
        // from here on.
        StartRoutine(Inner()); // runs at once, inside this routine
        // The owner is gone now: this routine must be dropped at its wait, never resumed.
        co_await engine::Wait{0.0};
        ++g_resumedAfterOwnerDied;
    }
    engine::Routine Inner() {
        // Destroying the outer routine's owner while both are on the stack.
        engine::World::Current()->DestroyImmediate(&GetGameObject());
        co_return;
    }
};

class NestedRoutineTest : public testing_support::TestWorld {};

TEST_F(NestedRoutineTest, ARoutineThatStopsTheRoutineRunningItIsSafe) {
    world->CreateScene("T");
    auto* nest = world->CreateObject("n")->AddComponent<Nest>();
    engine::Ref<Nest> ref(nest);
    nest->StartRoutine(nest->Outer());
    EXPECT_FALSE(ref);
    Step(3);
    EXPECT_EQ(g_resumedAfterOwnerDied, 0);
    EXPECT_EQ(world->GetScheduler().PendingCount(), 0u);
}

} // namespace

/*
 * Checks a particle system's emission, motion, appearance and loading by stepping a test world and
 * reading the live particles. The first fixture builds systems that emit nothing by themselves; a
 * test then switches on the rate, bursts or shape it measures, calls Play and advances time.
 * Lifetimes and step lengths are chosen together so that the expected counts can be worked out by
 * hand. The second fixture writes prefabs to a temporary directory and loads them through the
 * asset database, to compare every setting with the text.
 */
#include "engine/content/AssetDatabase.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSystem.h"
#include "support/TestWorld.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace engine;

namespace {

class ParticleSystemTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        world->CreateScene("Particles");
    }
    /// A system that does not play on awake and emits only what a test asks for.
    ParticleSystem* Make(bool active = true) {
        GameObject* go = world->CreateObject("Fx");
        go->SetActive(false); // so that the default play on awake does not start it
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->SetPlayOnAwake(false);
        ps->SetRateOverTime(0.0f);
        ps->SetStartSpeed(0.0f);
        // Activation comes last, when play on awake is already off, so even an active system waits
        // for Play.
        go->SetActive(active);
        return ps;
    }
};

// Emission ends at 1.0 s, but a particle born just before that lives until about 1.5 s. The checks
// at 0.9, 1.1 and 1.55 s therefore fall before the end of emission, between the two ends, and
// after both.
TEST_F(ParticleSystemTest, OneShotStopsEmittingAfterDurationAndFinishesWhenParticlesDie) {
    ParticleSystem* ps = Make();
    ps->SetLooping(false);
    ps->SetDuration(1.0f);
    ps->SetStartLifetime(0.5f);
    ps->SetRateOverTime(20.0f);
    ps->Play();
    StepSeconds(0.9);
    EXPECT_TRUE(ps->IsEmitting());
    StepSeconds(0.2);
    EXPECT_FALSE(ps->IsEmitting());
    EXPECT_TRUE(ps->IsPlaying()) << "particles born near the end are still alive";
    EXPECT_GT(ps->ParticleCount(), 0u);
    StepSeconds(0.45);
    EXPECT_FALSE(ps->IsPlaying()) << "after duration + lifetime every particle died";
    EXPECT_EQ(ps->ParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, RateEmitsItsParticlesPerSecond) {
    ParticleSystem* ps = Make();
    // Far longer than the measured second, so no particle dies and the live count equals the
    // number emitted.
    ps->SetStartLifetime(10.0f);
    ps->SetRateOverTime(30.0f);
    ps->Play();
    StepSeconds(1.0);
    // One particle of slack allows for where the last emission falls relative to the final step.
    EXPECT_NEAR(static_cast<double>(ps->ParticleCount()), 30.0, 1.0);
}

TEST_F(ParticleSystemTest, StopLetsLiveParticlesFinishAndClearRemovesThem) {
    ParticleSystem* ps = Make();
    ps->SetStartLifetime(1.0f);
    ps->SetRateOverTime(50.0f);
    ps->Play();
    StepSeconds(0.5);
    ps->Stop();
    size_t alive = ps->ParticleCount();
    // About 50 × 0.5 = 25 particles have been born, and none has reached its lifetime of 1 s.
    EXPECT_GT(alive, 20u);
    Step();
    EXPECT_LE(ps->ParticleCount(), alive) << "no new particles after Stop";
    EXPECT_TRUE(ps->IsPlaying());
    // The youngest particle was born no later than Stop, so one more lifetime outlasts them all
    // and the system ends by itself.
    StepSeconds(1.0);
    EXPECT_FALSE(ps->IsPlaying());

    ps->Play();
    StepSeconds(0.2);
    EXPECT_GT(ps->ParticleCount(), 0u);
    ps->Stop();
    // Stop alone would leave the particles to run out; Clear removes them at once, and with none
    // left the system no longer counts as playing.
    ps->Clear();
    EXPECT_EQ(ps->ParticleCount(), 0u);
    EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(ParticleSystemTest, BurstsEmitExactlyTheirCountOncePerCycle) {
    ParticleSystem* ps = Make();
    ps->SetDuration(1.0f);
    // Shorter than the gaps between bursts, 0.5 s each way round the cycle, so no two bursts are
    // alive together and each count belongs to one burst.
    ps->SetStartLifetime(0.3f);
    ps->SetBursts({{0.0f, 30}, {0.5f, 12}});
    ps->Play();
    Step();
    EXPECT_EQ(ps->ParticleCount(), 30u);
    StepSeconds(0.2);
    EXPECT_EQ(ps->ParticleCount(), 30u) << "a burst fires once";
    StepSeconds(0.35); // t ≈ 0.57: the first burst died, the second is alive
    EXPECT_EQ(ps->ParticleCount(), 12u);
    StepSeconds(0.45); // t ≈ 1.02: the next cycle's first burst
    // Exactly 30, because the 12 from 0.5 s were gone by 0.8 s. The system loops without being
    // told to.
    EXPECT_EQ(ps->ParticleCount(), 30u);
}

TEST_F(ParticleSystemTest, StorageCapsTheParticleCount) {
    ParticleSystem* ps = Make();
    ps->SetMaxParticles(25);
    ps->SetBursts({{0.0f, 40}});
    ps->SetRateOverTime(100.0f);
    ps->Play();
    StepSeconds(0.5);
    // The burst asks for 40 and the rate for about 50 more, yet the count stays at 25: what does
    // not fit is dropped.
    EXPECT_EQ(ps->ParticleCount(), 25u);
    EXPECT_EQ(ps->Particles().size(), 25u);
}

TEST_F(ParticleSystemTest, PlayOnAwakeStartsOnActivationAndDeactivationClears) {
    ParticleSystem* ps = Make(false);
    ps->SetPlayOnAwake(true);
    ps->SetRateOverTime(60.0f);
    Step(3);
    // Play on awake was switched on while the object was inactive, and steps do not start it; only
    // activation does.
    EXPECT_FALSE(ps->IsPlaying());
    ps->GetGameObject().SetActive(true);
    // Checked without a step in between: playing starts inside SetActive, just as the deactivation
    // below clears at once.
    EXPECT_TRUE(ps->IsPlaying());
    StepSeconds(0.5);
    EXPECT_GT(ps->ParticleCount(), 0u);
    ps->GetGameObject().SetActive(false);
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_EQ(ps->ParticleCount(), 0u);

    ParticleSystem* manual = Make(false);
    manual->GetGameObject().SetActive(true);
    EXPECT_FALSE(manual->IsPlaying()) << "without play on awake activation does not start it";
}

TEST_F(ParticleSystemTest, SameSeedGivesSameParticles) {
    // Builds and starts a system that differs from the others only in its seed. The sphere's
    // radius gives the random numbers something to scatter, and the speed makes directions visible
    // in the velocities.
    auto run = [&](uint32_t seed) {
        ParticleSystem* ps = Make();
        ps->SetSeed(seed);
        ps->SetStartSpeed(3.0f);
        ps->SetRateOverTime(40.0f);
        ps->SetShape({ParticleShapeType::Sphere, 0.0f, 2.0f});
        ps->Play();
        return ps;
    };
    ParticleSystem* a = run(42);
    ParticleSystem* b = run(42);
    ParticleSystem* c = run(43);
    StepSeconds(0.5);
    ASSERT_EQ(a->ParticleCount(), b->ParticleCount());
    ASSERT_GT(a->ParticleCount(), 10u);
    bool differs = false;
    for (size_t i = 0; i < a->ParticleCount(); ++i) {
        // Compared exactly, without tolerance: equal seeds and equal steps must repeat the same
        // arithmetic bit for bit.
        EXPECT_EQ(a->Particles()[i].position, b->Particles()[i].position) << i;
        EXPECT_EQ(a->Particles()[i].velocity, b->Particles()[i].velocity) << i;
        // Indexing c by a's count relies on both having the same rate and lifetime, which yields
        // equally many particles. A single different position is enough.
        differs |= a->Particles()[i].position != c->Particles()[i].position;
    }
    EXPECT_TRUE(differs) << "another seed scatters differently";

    // Playing again restarts the sequence.
    for (ParticleSystem* ps : {a, b}) {
        ps->Stop();
        ps->Clear();
        ps->Play();
    }
    StepSeconds(0.25);
    ASSERT_EQ(a->ParticleCount(), b->ParticleCount());
    for (size_t i = 0; i < a->ParticleCount(); ++i) {
        EXPECT_EQ(a->Particles()[i].position, b->Particles()[i].position) << i;
    }
}

TEST_F(ParticleSystemTest, GravityPullsParticlesDownInBothSpaces) {
    for (auto space : {ParticleSimulationSpace::World, ParticleSimulationSpace::Local}) {
        ParticleSystem* ps = Make();
        ps->SetSimulationSpace(space);
        ps->GetTransform().SetPosition({0, 10, 0});
        // Turned on its side, so that local down is not world down.
        ps->GetTransform().SetEulerAngles({90, 0, 0});
        // A sphere of zero radius puts the particle exactly on the object, so any sideways offset
        // found below would come from gravity pointing the wrong way.
        ps->SetShape({ParticleShapeType::Sphere, 0.0f, 0.0f});
        ps->SetStartLifetime(5.0f);
        ps->SetGravityModifier(1.0f);
        ps->SetBursts({{0.0f, 1}});
        ps->Play();
        // This step fires the burst at time 0; the full second of falling follows.
        Step();
        StepSeconds(1.0);
        ASSERT_EQ(ps->ParticleCount(), 1u);
        // Brings a particle of either space into world coordinates, so the same expectations hold
        // for both.
        glm::vec3 p = ps->ParticleWorldPosition(ps->Particles()[0]);
        // Fallen about g·t²/2 = 4.9 m in one second, straight down.
        EXPECT_NEAR(p.y, 10.0f - 0.5f * ParticleSystem::GRAVITY, 0.25f) << static_cast<int>(space);
        EXPECT_NEAR(p.x, 0.0f, 1e-3f);
        EXPECT_NEAR(p.z, 0.0f, 1e-3f);
    }
    // The control case: with no gravity, speed or spread the particle must stay exactly at the
    // origin.
    ParticleSystem* floating = Make();
    floating->SetShape({ParticleShapeType::Sphere, 0.0f, 0.0f});
    floating->SetBursts({{0.0f, 1}});
    floating->Play();
    StepSeconds(1.0);
    EXPECT_EQ(floating->Particles()[0].position, glm::vec3(0.0f)) << "no gravity modifier, no fall";
}

TEST_F(ParticleSystemTest, ColorAndSizeInterpolateOverLifetime) {
    ParticleSystem* ps = Make();
    ps->SetStartLifetime(1.0f);
    ps->SetStartColor({1.0f, 1.0f, 0.5f, 1.0f});
    ps->SetColorOverLifetime({{1, 0, 1, 1}, {0, 0, 1, 0}});
    ps->SetStartSize(2.0f);
    ps->SetSizeOverLifetime({1.0f, 3.0f});
    ps->SetBursts({{0.0f, 1}});
    ps->Play();
    Step();
    ASSERT_EQ(ps->ParticleCount(), 1u);
    // Multiplied per channel: (1, 1, 0.5, 1) × (1, 0, 1, 1) = (1, 0, 0.5, 1).
    EXPECT_EQ(ps->Particles()[0].color, glm::vec4(1, 0, 0.5f, 1)) << "start colour × start of the gradient";
    EXPECT_FLOAT_EQ(ps->Particles()[0].size, 2.0f);
    StepSeconds(0.5);
    const Particle& p = ps->Particles()[0];
    // Exactly the 0.5 s stepped since the first check have been used up, so the step in which a
    // particle is born does not age it.
    EXPECT_NEAR(p.RemainingLifetime(), 0.5f, 1e-4f);
    // Halfway, the gradient is (0.5, 0, 1, 0.5), which times the start colour gives (0.5, 0, 0.5,
    // 0.5).
    EXPECT_NEAR(p.color.r, 0.5f, 1e-3f);
    EXPECT_NEAR(p.color.g, 0.0f, 1e-3f);
    EXPECT_NEAR(p.color.b, 0.5f, 1e-3f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-3f);
    // Start size 2 times the factor halfway between 1 and 3, which is 2.
    EXPECT_NEAR(p.size, 4.0f, 1e-3f);
}

TEST_F(ParticleSystemTest, ShapesPlaceAndAimNewParticles) {
    // A zero-angle cone fires along the object's forward; a sphere fires outwards from inside it.
    ParticleSystem* cone = Make();
    cone->SetSimulationSpace(ParticleSimulationSpace::World);
    cone->GetTransform().SetEulerAngles({0, 90, 0}); // forward is now +X
    cone->SetShape({ParticleShapeType::Cone, 0.0f, 0.5f});
    cone->SetStartSpeed(4.0f);
    cone->SetBursts({{0.0f, 50}});
    ParticleSystem* ball = Make();
    ball->SetShape({ParticleShapeType::Sphere, 0.0f, 2.0f});
    ball->SetStartSpeed(1.0f);
    ball->SetBursts({{0.0f, 50}});
    cone->Play();
    ball->Play();
    Step();
    for (const Particle& p : cone->Particles()) {
        EXPECT_NEAR(p.velocity.x, 4.0f, 1e-4f);
        // Births are spread over a disc of radius 0.5 across the firing direction, here the YZ
        // plane.
        EXPECT_NEAR(glm::length(glm::vec2(p.position.y, p.position.z)), 0.0f, 0.5f + 1e-4f);
        // At speed 4 even one step of motion would exceed this tolerance, so a new particle is
        // still where it was placed.
        EXPECT_NEAR(p.position.x, 0.0f, 1e-4f);
    }
    for (const Particle& p : ball->Particles()) {
        EXPECT_LE(glm::length(p.position), 2.0f + 1e-4f);
        EXPECT_NEAR(glm::length(p.velocity), 1.0f, 1e-4f);
        // The direction must not point back towards the centre. A particle born almost at the
        // centre gives a product near zero, hence the small negative allowance.
        EXPECT_GT(glm::dot(p.position, p.velocity), -1e-5f) << "outwards";
    }
}

TEST_F(ParticleSystemTest, LocalParticlesFollowTheirObjectWorldParticlesStay) {
    ParticleSystem* local = Make();
    // This name hides the fixture's world for the rest of the test; the calls to Make and Step
    // still use the fixture's own.
    ParticleSystem* world = Make();
    world->SetSimulationSpace(ParticleSimulationSpace::World);
    for (ParticleSystem* ps : {local, world}) {
        ps->SetShape({ParticleShapeType::Sphere, 0.0f, 0.0f});
        ps->SetBursts({{0.0f, 1}});
        ps->Play();
    }
    Step();
    local->GetTransform().SetPosition({5, 0, 0});
    world->GetTransform().SetPosition({5, 0, 0});
    // Read right after the move, without a step: a local particle is converted through the
    // object's current transform, so it shifts by the full 5 units at once.
    EXPECT_EQ(local->ParticleWorldPosition(local->Particles()[0]), glm::vec3(5, 0, 0));
    EXPECT_EQ(world->ParticleWorldPosition(world->Particles()[0]), glm::vec3(0, 0, 0));
}

TEST_F(ParticleSystemTest, BadSettingsAndStepsFallBackSafely) {
    ParticleSystem* ps = Make();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ps->SetDuration(nan);
    EXPECT_EQ(ps->Duration(), 5.0f) << "NaN keeps the old value";
    ps->SetDuration(0.0f);
    EXPECT_EQ(ps->Duration(), 0.05f) << "clamped to the shortest cycle";
    ps->SetStartLifetime(-3.0f);
    EXPECT_EQ(ps->StartLifetime(), 0.01f);
    // Two kinds of bad burst are treated differently: one with an unusable time is dropped, while
    // a negative count is kept as a burst of 0.
    ps->SetBursts({{nan, 5}, {0.0f, -4}});
    ASSERT_EQ(ps->Bursts().size(), 1u);
    EXPECT_EQ(ps->Bursts()[0]._count, 0);
    ps->SetMaxParticles(-10);
    EXPECT_EQ(ps->MaxParticles(), 0);
    ps->SetRateOverTime(1000.0f);
    // Play comes before the bad steps, so that they reach a running system whose clock could have
    // moved.
    ps->Play();
    ps->Simulate(nan);
    ps->Simulate(-1.0f);
    EXPECT_EQ(ps->CycleTime(), 0.0f) << "bad steps do nothing";
    // Ten cycles of the shortest length, 0.05 s, at a rate of 1000 per second, with no room to
    // store anything.
    StepSeconds(0.5);
    EXPECT_EQ(ps->ParticleCount(), 0u) << "no storage, no particles";
    EXPECT_TRUE(ps->IsPlaying()) << "a short looping cycle keeps running";
}

/// Content: every authored field and enumeration name is read.
class ParticleSystemContentTest : public testing_support::TestWorld {
protected:
    // Points the world at the temporary directory, so the tests can load only the prefabs they
    // write themselves.
    std::string AssetsDir() const override { return dir.Path(); }
    testing_support::TempDir dir;
};

TEST_F(ParticleSystemContentTest, FieldsLoadFromPrefabAndRangesAreChecked) {
    dir.Write("prefabs/Smoke.prefab.json", R"({"name": "Smoke", "components": [{"type": "ParticleSystem",
        "_duration": 2, "_looping": false, "_playOnAwake": false, "_startLifetime": 1.5, "_startSpeed": 3,
        "_startSize": 0.4, "_startColor": [0.5, 0.5, 0.5, 1],
        "_colorOverLifetime": {"_start": [1, 1, 1, 1], "_end": [1, 1, 1, 0]},
        "_sizeOverLifetime": {"_start": 1, "_end": 2}, "_gravityModifier": -0.2, "_rateOverTime": 15,
        "_bursts": [{"_time": 0, "_count": 8}, {"_time": 1, "_count": 3}], "_maxParticles": 64,
        "_shape": {"_type": "Sphere", "_radius": 0.3}, "_simulationSpace": "World", "_seed": 99}]})");
    std::string error;
    // The name is given without the ".prefab.json" ending under which the file was written.
    GameObject* smoke = world->Assets().LoadPrefab("prefabs/Smoke", error);
    ASSERT_NE(smoke, nullptr) << error;
    auto* ps = smoke->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->Duration(), 2.0f);
    EXPECT_FALSE(ps->Looping());
    EXPECT_FALSE(ps->PlayOnAwake());
    EXPECT_EQ(ps->StartLifetime(), 1.5f);
    EXPECT_EQ(ps->StartSpeed(), 3.0f);
    // Exact comparison expects the number in the text to become the very same float as the literal
    // here.
    EXPECT_EQ(ps->StartSize(), 0.4f);
    EXPECT_EQ(ps->StartColor(), glm::vec4(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(ps->ColorOverLifetime()._end.a, 0.0f);
    EXPECT_EQ(ps->SizeOverLifetime()._end, 2.0f);
    EXPECT_EQ(ps->GravityModifier(), -0.2f);
    EXPECT_EQ(ps->RateOverTime(), 15.0f);
    ASSERT_EQ(ps->Bursts().size(), 2u);
    EXPECT_EQ(ps->Bursts()[1]._count, 3);
    EXPECT_EQ(ps->MaxParticles(), 64);
    EXPECT_EQ(ps->Shape()._type, ParticleShapeType::Sphere);
    EXPECT_EQ(ps->Shape()._radius, 0.3f);
    EXPECT_EQ(ps->SimulationSpace(), ParticleSimulationSpace::World);
    EXPECT_EQ(ps->Seed(), 99u);

    dir.Write("prefabs/Bad.prefab.json", R"({"name": "Bad", "components": [{"type": "ParticleSystem",
        "_shape": {"_type": "Cone", "_angle": 120}}]})");
    // Unlike the setters, which clamp a bad duration or lifetime, loading refuses the whole prefab
    // and returns null. The error names the path of the field and its permitted range.
    EXPECT_EQ(world->Assets().LoadPrefab("prefabs/Bad", error), nullptr);
    EXPECT_NE(error.find("/_shape/_angle"), std::string::npos) << error;
    EXPECT_NE(error.find("outside the range 0 to 90"), std::string::npos) << error;
}

} // namespace

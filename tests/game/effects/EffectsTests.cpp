/*
 * Checks the camera shake and the pool of hit effects by stepping a small scene through known
 * times. A shake is started on the shaker directly or through the manager and its camera
 * controller, and is read from the amplitude gain of the virtual camera on the same object. Pooled
 * effects are taken out and switched on by the caller, and go back by themselves once their
 * particle duration has passed.
 */
#include "engine/camera/VirtualCamera.h"
#include "engine/particles/ParticleSystem.h"
#include "game/effects/CMCameraShaker.h"
#include "game/effects/CMManager.h"
#include "game/effects/HitEffect.h"
#include "game/effects/HitEffectPool.h"
#include "support/GameTestWorld.h"

using namespace engine;
using namespace game;

namespace {

class EffectsTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        world->CreateScene("Level");
    }
};

TEST_F(EffectsTest, ShakeDecaysLinearlyFromItsAmplitude) {
    GameObject* cam = world->CreateObject("PlayerCam");
    auto* vcam = cam->AddComponent<VirtualCamera>();
    auto* shaker = cam->AddComponent<CMCameraShaker>();
    Step();
    // 0.25 s is four steps of 0.0625 s, so the gain falls by 6 / 4 = 1.5 per step.
    shaker->SetShakeParameters(6.0f, 0.25f);
    // The first entry is read before any step, so the shake has to take hold at once.
    std::vector<float> gains{vcam->AmplitudeGain()};
    for (int i = 0; i < 5; ++i) {
        Step(1, 0.0625);
        gains.push_back(vcam->AmplitudeGain());
    }
    // 6 appears twice: right after the call, and after the first step, which lowers nothing yet.
    // The four steps after it take off 1.5 each.
    std::vector<float> expected{6, 6, 4.5f, 3, 1.5f, 0};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(gains[i], expected[i], 1e-4f) << "step " << i;
    }
    EXPECT_FALSE(shaker->IsShaking());

    shaker->SetShakeParameters(3.0f);
    EXPECT_FLOAT_EQ(vcam->AmplitudeGain(), 3.0f);
    // A little more than the duration, to leave room for the first step that does not lower the
    // gain.
    StepSeconds(0.25);
    EXPECT_FLOAT_EQ(vcam->AmplitudeGain(), 0.0f) << "the authored 0.2 s duration";
}

TEST_F(EffectsTest, ControllerClearsTheTargetAndShakesWithTheAuthoredValues) {
    GameObject* target = world->CreateObject("Car");
    GameObject* cam = world->CreateObject("PlayerCam");
    auto* vcam = cam->AddComponent<VirtualCamera>();
    // A target is set first, so that the null checked later means it was cleared.
    vcam->SetFollow(&target->GetTransform());
    cam->AddComponent<CMCameraShaker>();
    auto* controller = cam->AddComponent<CMCameraController>();
    auto* manager = world->CreateObject("CM")->AddComponent<CMManager>();
    manager->_playerCam = controller;
    Step();
    CMManager::Instance()->PlayerCam()->RemoveTarget();
    CMManager::Instance()->PlayerCam()->ShakeScreen();
    EXPECT_EQ(vcam->Follow(), nullptr);
    EXPECT_FLOAT_EQ(vcam->AmplitudeGain(), 6.0f);
}

TEST_F(EffectsTest, PooledEffectsReturnAfterTheirParticleDuration) {
    GameObject* effect = world->CreateObject("Hit");
    // The template stays inactive; the copies taken from the pool are switched on by the test.
    effect->SetActive(false);
    auto* particles = effect->AddComponent<ParticleSystem>();
    particles->SetDuration(1.0f);
    effect->AddComponent<HitEffect>();
    auto* pool = world->CreateObject("HitPool")->AddComponent<HitEffectPool>();
    pool->_objectPrefab = effect->GetComponent<HitEffect>();
    Step();

    HitEffect* a = HitEffectPool::Instance()->Get();
    a->GetTransform().SetPosition({1, 2, 3});
    a->GetGameObject().SetActive(true);
    // `a` runs from 0 to 1 s and `b` from 0.5 to 1.5 s. The checks fall at 1.05 s, when `a` alone
    // is done, and at 1.55 s, when both are.
    StepSeconds(0.5);
    HitEffect* b = HitEffectPool::Instance()->Get();
    EXPECT_NE(a, b) << "the empty queue grew by one";
    b->GetGameObject().SetActive(true);
    StepSeconds(0.55);
    EXPECT_FALSE(a->GetGameObject().ActiveSelf()) << "back in the pool after 1 s";
    EXPECT_TRUE(b->GetGameObject().ActiveSelf());
    StepSeconds(0.5);
    EXPECT_FALSE(b->GetGameObject().ActiveSelf());
    EXPECT_EQ(HitEffectPool::Instance()->Get(), a) << "handed out again in return order";
    EXPECT_EQ(HitEffectPool::Instance()->Get(), b);
}

} // namespace

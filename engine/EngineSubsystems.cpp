/*
 * Sets up a world's frame subsystems and routes pointer rays from input to physics. AddTo creates
 * input first, then physics, then a small adapter that turns a physics hit into the game object
 * that owns the collider, and hands input a pointer to that adapter. Tweens, camera, audio,
 * haptics and the application follow.
 */
#include "engine/EngineSubsystems.h"

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/camera/CameraRig.h"
#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/haptics/HapticsBackend.h"
#include "engine/haptics/HapticsSystem.h"
#include "engine/input/InputSource.h"
#include "engine/input/InputSystem.h"
#include "engine/input/PointerRaycaster.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/tween/TweenRunner.h"

namespace engine {

namespace {

/// Pointer rays through the physics world; trigger volumes are not pointer targets.
class PhysicsPointerRaycaster final : public PointerRaycaster, public Subsystem {
public:
    explicit PhysicsPointerRaycaster(PhysicsWorld& physics) : _physics(physics) {}
    GameObject* Raycast(const Ray& ray, float maxDistance, LayerMask mask) override {
        RaycastHit hit;
        // A hit without a collider has no object to name, so it counts as a miss.
        if (_physics.Raycast(ray.origin, ray.direction, maxDistance, mask, hit, QueryTriggers::Ignore) &&
            hit.collider) {
            return &hit.collider->GetGameObject();
        }
        return nullptr;
    }

private:
    PhysicsWorld& _physics;
};

} // namespace

void EngineSubsystems::AddTo(World& world, std::unique_ptr<InputSource> input,
                             std::unique_ptr<AudioBackend> audio, std::unique_ptr<HapticsBackend> haptics) {
    auto& inputSystem =
        input ? world.AddSubsystem<InputSystem>(std::move(input)) : world.AddSubsystem<InputSystem>();
    auto& physics = world.AddSubsystem<PhysicsWorld>();
    // The adapter is added as a subsystem so that it lives in the world beside the input system,
    // which is given a bare pointer to it.
    auto& raycaster = world.AddSubsystem<PhysicsPointerRaycaster>(physics);
    inputSystem.SetRaycaster(&raycaster);
    world.AddSubsystem<TweenRunner>();
    world.AddSubsystem<CameraRig>();
    world.AddSubsystem<AudioSystem>(std::move(audio));
    world.AddSubsystem<HapticsSystem>(std::move(haptics));
    world.AddSubsystem<Application>();
}

} // namespace engine

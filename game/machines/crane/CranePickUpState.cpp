/*
 * Plays the pick-up as a chain of tweens: EnterState lowers the claw and stretches the bar, Grab
 * attaches the load at the bottom and starts the rise, and LiftDone straightens the load and hides
 * it from rays. The switch to the loaded state is scheduled separately at the start, with a delay
 * equal to the length of the whole chain. The crane must already hold the hit point and the load
 * when this state is entered.
 */
#include "game/machines/crane/CranePickUpState.h"

#include "engine/core/Layers.h"
#include "engine/tween/Tweens.h"
#include "foundation/extensions/ComponentExtensions.h"
#include "game/effects/HitEffectPool.h"
#include "game/machines/PickableSetting.h"
#include "game/machines/crane/CraneClawAnimation.h"
#include "game/machines/crane/CraneStateManager.h"

namespace game {

void CranePickUpState::EnterState(CraneStateManager& crane) {
    engine::Transform* bar = crane.ClawBar();
    engine::Transform* claw = crane.Claw();
    // In the crane's local space, because it is compared with local positions of the bar and claw;
    // both are expected to be placed in that space.
    glm::vec3 target = crane.GetTransform().InverseTransformPoint(crane.TargetHitPoint());
    // Half the duration goes down and half goes up. For 1 s that is 0.5 down, 0.17 closing and 0.5
    // up, 1.17 s in all, which matches the delayed switch below.
    float half = crane.ApproximatePickUpDuration() * 0.5f;
    if (bar && claw) {
        glm::vec3 barStart = bar->LocalPosition();
        // The rest values are read before the tweens start changing them, and are passed to Grab
        // so that it can return to them.
        float initialClawY = claw->LocalPosition().y;
        float initialBarScaleY = bar->LocalScale().y;
        // The distance is used directly as the Y scale, so the bar reaches the target if it is one
        // unit long at scale 1.
        engine::Tweens::ScaleLocalY(*bar, glm::distance(barStart, target), half)
            .SetEase(engine::Ease::Linear);
        engine::Tweens::MoveLocalY(*claw, target.y + crane.ClawOffset(), half)
            .SetEase(engine::Ease::Linear)
            .SetSnapping(false)
            .OnComplete([this, &crane, initialClawY, initialBarScaleY, half] {
                Grab(crane, initialClawY, initialBarScaleY, half);
            });
    }
    crane.DelayedSwitchState(crane.LoadedState, crane.ApproximatePickUpDuration() + CLOSING_DURATION);
}

void CranePickUpState::Grab(CraneStateManager& crane, float initialClawY, float initialBarScaleY,
                            float half) {
    engine::Transform* claw = crane.Claw();
    engine::Transform* bar = crane.ClawBar();
    // A load that has gone by now is skipped; the claw still closes and rises.
    if (engine::Transform* load = crane.ObjToPickTransform(); load && crane.RaycastPoint()) {
        // Keeping the world placement preserves the load's rotation for the lift; its position is
        // then replaced to centre it on the carry point.
        load->SetParent(crane.RaycastPoint(), true);
        PickableSetting* setting = crane.GetPickableSetting();
        // Without settings the height is 0, so the load sits exactly at the carry point.
        float height =
            setting && setting->PickableSettingsSo() ? setting->PickableSettingsSo()->HeightOffset() : 0.0f;
        load->SetLocalPosition({0.0f, height, 0.0f});
    }
    auto* pool = HitEffectPool::Instance();
    if (tools::ComponentExtensions::IsNotNull(pool, "HitEffectPool")) {
        if (HitEffect* effect = pool->Get()) {
            // Placed before activation, so the effect doesn't appear at its previous position.
            effect->GetTransform().SetPosition(claw->Position());
            effect->GetGameObject().SetActive(true);
        }
    }
    OnCranePickedUpEventArgs args;
    args.cranePosition = crane.GetTransform().Position();
    OnCranePickedUp.Raise(this, args);
    if (CraneClawAnimation* animation = crane.GetCraneClawAnimation()) {
        animation->CloseClaw();
    }
    // The delay holds the bar and claw at the bottom while the claw closes, then both return in
    // the same time and stay together.
    engine::Tweens::ScaleLocalY(*bar, initialBarScaleY, half)
        .SetEase(engine::Ease::Linear)
        .SetDelay(CLOSING_DURATION);
    engine::Tweens::MoveLocalY(*claw, initialClawY, half)
        .SetEase(engine::Ease::Linear)
        .SetSnapping(false)
        .SetDelay(CLOSING_DURATION)
        .OnComplete([this, &crane] { LiftDone(crane); });
    engine::Tweens::RotateLocal(*claw, glm::vec3(0.0f, crane.ClawYRotation(), 0.0f), half)
        .SetEase(engine::Ease::Linear)
        .SetDelay(CLOSING_DURATION);
}

void CranePickUpState::LiftDone(CraneStateManager& crane) {
    if (engine::Transform* load = crane.ObjToPickTransform()) {
        // The load is turned to its set angle only now that the claw has finished its own
        // rotation.
        load->SetLocalEulerAngles({0.0f, crane.PickedObjYRotation(), 0.0f});
    }
    // Out of the crane's own ray and the fan's, which look through the load from now on.
    if (engine::GameObject* picked = crane.PickedObj()) {
        // CraneLoadedState restores the saved layer when it lets go.
        picked->SetLayer(engine::Layers::IGNORE_RAYCAST);
    }
}

void CranePickUpState::UpdateState(CraneStateManager&) {}

void CranePickUpState::OnButtonPress(CraneStateManager&) {}

void OnCranePickedUpEventArgs::Reflect(engine::TypeBuilder<OnCranePickedUpEventArgs>& t) {
    t.Field("cranePosition", &OnCranePickedUpEventArgs::cranePosition);
}

CLEARWAY_REGISTER(OnCranePickedUpEventArgs);

} // namespace game

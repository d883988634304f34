/*
 * Tells the screen which control a stopped vehicle is waiting for. Enabled hints list themselves
 * in s_live, the trigger callbacks set and clear the held vehicle, and the static queries search
 * that list.
 */
#include "game/ui/ObstacleHint.h"

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/flow/FailMemory.h"
#include "game/obstacles/common/ObstacleUtils.h"
#include "game/player/PlayerPathFollower.h"

#include <algorithm>

namespace game {

DashboardControl ObstacleHint::Wanted() {
    for (const ObstacleHint* hint : s_live) {
        // Hints are tried in the order they were enabled; the first one waiting wins.
        if (hint->IsWaiting()) {
            return hint->Control();
        }
    }
    return DashboardControl::None;
}

float ObstacleHint::PromptDelay(float authored) {
    for (const ObstacleHint* hint : s_live) {
        if (const engine::Scene* scene = hint->GetGameObject().GetScene();
            hint->IsWaiting() && scene && FailMemory::RepeatedIn(scene->Name())) {
            return 0.0f;
        }
    }
    return authored;
}

bool ObstacleHint::IsWaiting() const {
    const PlayerPathFollower* follower = _held.Get();
    // Asked afresh on each call, so the wait ends once the vehicle may follow its path again, even
    // while it is still inside the trigger.
    return follower && !follower->CanFollow() && follower->IsActiveAndEnabled();
}

void ObstacleHint::OnEnable() {
    s_live.push_back(this);
}

void ObstacleHint::OnDisable() {
    s_live.erase(std::remove(s_live.begin(), s_live.end(), this), s_live.end());
    _held.Reset();
}

void ObstacleHint::OnTriggerEnter(engine::Collider& other) {
    // Only a vehicle this trigger stopped as it came in (the obstacle's own trigger runs first)
    // waits for this control; one driving through an open obstacle does not.
    if (PlayerPathFollower* follower = FindFollower(other); follower && !follower->CanFollow()) {
        _held.Reset(follower);
    }
}

void ObstacleHint::OnTriggerExit(engine::Collider& other) {
    // Another vehicle leaving does not end the wait of the held one.
    if (FindFollower(other) == _held.Get()) {
        _held.Reset();
    }
}

void ObstacleHint::Reflect(engine::TypeBuilder<ObstacleHint>& t) {
    t.Field("_control", &ObstacleHint::_control);
}

CLEARWAY_REGISTER(ObstacleHint);

} // namespace game

/*
 * Turns open and close requests into animator triggers, and ignores them when no animator is set.
 * The trigger names are hashed once and the results shared by all instances.
 */
#include "game/goal/Establishment.h"

#include "engine/animation/Animator.h"
#include "game/goal/EstablishmentSO.h"

namespace game {

namespace {
// These names must match the triggers of the assigned animator, so a rename there needs the same
// change here.
const int s_Open = engine::Animator::StringToHash("Open");
const int s_Close = engine::Animator::StringToHash("Close");
} // namespace

void Establishment::Open() {
    if (auto* animator = _animator.Get()) {
        animator->SetTrigger(s_Open);
    }
}

void Establishment::Close() {
    if (auto* animator = _animator.Get()) {
        animator->SetTrigger(s_Close);
    }
}

void Establishment::Reflect(engine::TypeBuilder<Establishment>& t) {
    t.Field("_establishmentSO", &Establishment::_establishmentSO).Required();
    t.Field("_animator", &Establishment::_animator).Required();
}

CLEARWAY_REGISTER(Establishment);

} // namespace game

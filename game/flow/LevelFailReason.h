#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/event/Event.h"
#include "game/flow/LevelFailCause.h"

#include <string>

namespace game {

/// Why a level failed, for the fail panel and the `--events` trace: what happened and the object
/// behind it — the hazard that hit the vehicle, or the road piece it last stood on before the road
/// was lost (a bridge half when the bridge was raised under it).
struct LevelFailReason : engine::EventArgs {
    LevelFailCause cause = LevelFailCause::None;
    /// The object's path in the scene ("Bridge2/LeftPart"), taken when it happened, so it still
    /// names the object after it is gone; empty when unknown.
    std::string by;
    /// The object itself while it exists (test it: a hazard may be destroyed before the fail).
    engine::Ref<engine::GameObject> object;

    /// A reason naming `what` (which may be null).
    static LevelFailReason Of(LevelFailCause cause, const engine::GameObject* what);

    static void Reflect(engine::TypeBuilder<LevelFailReason>& t);
};

} // namespace game

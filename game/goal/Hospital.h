#pragma once

#include "game/goal/Establishment.h"

namespace game {

/// A hospital at the finish line; opens and closes like every establishment.
class Hospital : public Establishment {
public:
    static void Reflect(engine::TypeBuilder<Hospital>& t) { t.Base<Establishment>(); }
};

} // namespace game

#pragma once

#include "game/goal/Establishment.h"

namespace game {

/// A prison at the finish line; opens and closes like every establishment.
class Prison : public Establishment {
public:
    static void Reflect(engine::TypeBuilder<Prison>& t) { t.Base<Establishment>(); }
};

} // namespace game

#pragma once

#include "game/machines/crane/CraneBaseState.h"

namespace game {

/// Just let go: presses are ignored until the crane is empty again, `_approximateDropDuration` later.
class CraneDropOffState final : public CraneBaseState {
public:
    void EnterState(CraneStateManager& crane) override;
    void UpdateState(CraneStateManager& crane) override;
    void OnButtonPress(CraneStateManager& crane) override;
};

} // namespace game

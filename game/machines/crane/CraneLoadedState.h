#pragma once

#include "game/machines/crane/CraneBaseState.h"

namespace game {

/// Holding a load: the ray shows whether the claw is over the drop-off zone, and a press lets go
/// wherever the claw is.
class CraneLoadedState final : public CraneBaseState {
public:
    void EnterState(CraneStateManager& crane) override;
    void UpdateState(CraneStateManager& crane) override;
    void OnButtonPress(CraneStateManager& crane) override;

    bool CanDropOff() const { return _canDropOff; }

private:
    bool _canDropOff = false;
};

} // namespace game

#pragma once

namespace game {

class CraneStateManager;

/// Base of the crane's states.
class CraneBaseState {
public:
    virtual ~CraneBaseState() = default;
    virtual void EnterState(CraneStateManager& crane) = 0;
    virtual void UpdateState(CraneStateManager& crane) = 0;
    virtual void OnButtonPress(CraneStateManager& crane) = 0;
};

} // namespace game

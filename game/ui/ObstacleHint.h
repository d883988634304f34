#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "game/ui/DashboardControl.h"

#include <vector>

namespace game {

class PlayerPathFollower;

/// Put after the component of a trigger that holds the vehicle (an obstacle's brake, the crane's
/// pick-up zone): while a vehicle that trigger stopped stands inside it, the level is waiting for
/// `_control`, and the screen points at it.
class ObstacleHint : public engine::Component {
public:
    DashboardControl _control = DashboardControl::PushButton;

    /// The control some held vehicle is waiting for, None when no vehicle waits.
    static DashboardControl Wanted();
    /// How long a waiting vehicle stands before the prompt shows, for a prompt authored to wait
    /// `authored` seconds: none once some place of the waiting level failed twice this sitting.
    static float PromptDelay(float authored);
    bool IsWaiting() const;
    /// The control that moves the held vehicle on now; a hint whose answer changes while the
    /// vehicle waits (the drone: fly, then release) says so here.
    virtual DashboardControl Control() const { return _control; }

    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    static void Reflect(engine::TypeBuilder<ObstacleHint>& t);

private:
    engine::Ref<PlayerPathFollower> _held;
    static inline std::vector<ObstacleHint*> s_live;
};

} // namespace game

#pragma once

#include "engine/event/Event.h"
#include "foundation/singleton/Singleton.h"
#include "game/audio/FlatControlTouch.h"

#include <vector>

namespace game {

/// Makes the device vibrate in three strengths: light for every touch of a dashboard control (3D or
/// flat), medium when the vehicle stops following its path, lands or is taken by the crane, heavy
/// for a hit and when the level is completed. The player's vibration switch decides whether
/// anything is felt.
class HapticManager : public tools::Singleton<HapticManager> {
public:
    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<HapticManager>& t);

private:
    /// In subscription order; released in the same order.
    std::vector<engine::Subscription> _subscriptions;
    FlatControlTouch _flatLever;
    FlatControlTouch _flatKnob;
};

} // namespace game

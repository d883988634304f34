#pragma once

#include "engine/event/Event.h"
#include "foundation/singleton/Singleton.h"

#include <vector>

namespace game {

/// Makes the device vibrate (medium) when the vehicle stops following its path, lands, and when the
/// level is completed; the player's vibration switch decides whether anything is felt.
class HapticManager : public tools::Singleton<HapticManager> {
public:
    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<HapticManager>& t);

private:
    /// In subscription order; released in the same order.
    std::vector<engine::Subscription> _subscriptions;
};

} // namespace game

/*
 * Forwards each call to the HapticsSystem of the current world, looked up anew every time, so
 * nothing is remembered here when the world changes.
 */
#include "engine/haptics/Haptics.h"

#include "engine/haptics/HapticsSystem.h"

namespace engine {

void Haptics::Impact(HapticImpact impact) {
    if (HapticsSystem* haptics = HapticsSystem::Current()) {
        haptics->Impact(impact);
    }
}

void Haptics::SetEnabled(bool enabled) {
    // Without a system the setting is dropped, not kept for a later one.
    if (HapticsSystem* haptics = HapticsSystem::Current()) {
        haptics->SetEnabled(enabled);
    }
}

bool Haptics::Enabled() {
    HapticsSystem* haptics = HapticsSystem::Current();
    return haptics && haptics->Enabled();
}

} // namespace engine

/*
 * Takes an impact through the preset check, the on/off setting, the trace and the backend, in that
 * order. An unknown preset is therefore warned about even while haptics are off, and a muted
 * impact leaves no trace record. The constructor and SetBackend both replace a null backend with a
 * recording one, so the other methods use the pointer without a test.
 */
#include "engine/haptics/HapticsSystem.h"

#include "engine/core/World.h"
#include "engine/haptics/RecordingHapticsBackend.h"
#include "engine/log/Log.h"
#include "engine/trace/Trace.h"

#include <string>

namespace engine {

HapticsSystem::HapticsSystem(std::unique_ptr<HapticsBackend> backend)
    : _backend(backend ? std::move(backend) : std::make_unique<RecordingHapticsBackend>()) {}

HapticsSystem::~HapticsSystem() = default;

HapticsSystem* HapticsSystem::Current() {
    World* world = World::Current();
    return world ? world->GetSubsystem<HapticsSystem>() : nullptr;
}

void HapticsSystem::SetBackend(std::unique_ptr<HapticsBackend> backend) {
    // The old backend is destroyed here, which ends references obtained from Backend().
    _backend = backend ? std::move(backend) : std::make_unique<RecordingHapticsBackend>();
}

void HapticsSystem::Impact(HapticImpact impact) {
    if (impact != HapticImpact::Light && impact != HapticImpact::Medium && impact != HapticImpact::Heavy) {
        Log::Warning("Haptics: unknown impact preset " + std::to_string(static_cast<int>(impact)) +
                     " ignored");
        return;
    }
    if (!_enabled) {
        return;
    }
    const HapticPulse pulse = HapticPulse::For(impact);
    Trace::Write("haptic", [&](TraceRecord& r) {
        r.Set("impact", HapticImpactName(impact));
        r.Set("seconds", pulse.seconds);
    });
    _backend->Play(impact, pulse);
}

void HapticsSystem::SetEnabled(bool enabled) {
    // Just the change from on to off reaches the backend; switching off twice stops it once.
    if (_enabled && !enabled) {
        _backend->StopAll();
    }
    _enabled = enabled;
}

} // namespace engine

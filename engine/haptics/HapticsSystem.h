#pragma once

#include "engine/core/Subsystem.h"
#include "engine/haptics/HapticsBackend.h"

#include <memory>

namespace engine {

/// The world's haptics: owns the device backend, honours the player's on/off setting and writes
/// every impact to the `--events` trace (whatever the backend, so traces match with or without a
/// device). Without a backend given it uses a RecordingHapticsBackend.
class HapticsSystem : public Subsystem {
public:
    explicit HapticsSystem(std::unique_ptr<HapticsBackend> backend = nullptr);
    ~HapticsSystem() override;

    /// The haptics system of the current world, or null.
    static HapticsSystem* Current();

    HapticsBackend& Backend() { return *_backend; }
    /// Replaces the backend (the platform puts in the rumble backend when a device is present).
    void SetBackend(std::unique_ptr<HapticsBackend> backend);

    /// Plays a preset unless haptics are off. A value outside the enumeration is refused with a
    /// warning.
    void Impact(HapticImpact impact);
    /// The player's setting; switching off also stops a vibration still running.
    void SetEnabled(bool enabled);
    bool Enabled() const { return _enabled; }

private:
    std::unique_ptr<HapticsBackend> _backend;
    bool _enabled = true;
};

} // namespace engine

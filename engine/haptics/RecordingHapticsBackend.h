#pragma once

#include "engine/haptics/HapticsBackend.h"

#include <vector>

namespace engine {

/// The backend without a device (tests, headless runs): keeps every impact played, in order.
class RecordingHapticsBackend : public HapticsBackend {
public:
    /// One impact played.
    struct Record {
        HapticImpact impact = HapticImpact::Medium;
        HapticPulse pulse;
        double time = 0.0; ///< game time when it was played
    };

    /// HapticsBackend: records instead of vibrating.
    void Play(HapticImpact impact, const HapticPulse& pulse) override;
    void StopAll() override { ++_stopCount; }

    /// Every impact played, in order.
    const std::vector<Record>& Records() const { return _records; }
    /// The impacts alone, in order.
    std::vector<HapticImpact> Impacts() const;
    /// How many times StopAll was called.
    int StopCount() const { return _stopCount; }
    void Clear() { _records.clear(); }

private:
    std::vector<Record> _records;
    int _stopCount = 0;
};

} // namespace engine

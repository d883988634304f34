#pragma once

#include "engine/content/DataAsset.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

/// A mono sound held in memory as float samples in [-1, 1]. Clips are not loaded from audio files:
/// a `SoundRecipe` asset (which is an AudioClip) synthesizes its samples when it is loaded, so an
/// `{"asset": "audio/Horn"}` reference to a recipe fills a `Ref<AudioClip>` field. Code and tests
/// can also fill a clip directly with SetSamples.
class AudioClip : public DataAsset {
public:
    /// The samples, one per frame (mono).
    std::span<const float> Samples() const { return _samples; }
    /// Samples per second.
    int SampleRate() const { return _sampleRate; }
    /// The duration in seconds (samples / rate).
    double Length() const;
    /// The largest absolute sample value (0 for an empty or silent clip).
    float PeakAmplitude() const { return _peak; }
    /// The root mean square of the samples (0 for an empty clip).
    float Rms() const { return _rms; }
    /// The samples converted to signed 16-bit PCM (what a mixer device is given).
    std::vector<int16_t> ToPcm16() const;

    /// Replaces the samples; non-finite values become 0 and the rest are clamped to [-1, 1]. A rate
    /// below 1 is refused (returns false, the clip is unchanged).
    bool SetSamples(std::vector<float> samples, int sampleRate);

    /// A plain AudioClip has no authored fields: content must use a SoundRecipe.
    bool OnLoaded(std::string& error) override;

private:
    std::vector<float> _samples;
    int _sampleRate = 44100;
    float _peak = 0.0f;
    float _rms = 0.0f;
};

} // namespace engine

#pragma once

#include "engine/content/DataAsset.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

/// A mono sound held in memory as float samples in [-1, 1]. Clips are not authored as audio files:
/// a `SoundRecipe` asset (which is an AudioClip) is checked when it is loaded and makes its samples
/// (from the clip the build baked, else by synthesis) the first time they are asked for (Samples,
/// PeakAmplitude, Rms, ToPcm16), so a process that never plays a sound (headless runs, the validator) never
/// pays for them. An
/// `{"asset": "audio/Horn"}` reference to a recipe fills a `Ref<AudioClip>` field. Code and tests
/// can also fill a clip directly with SetSamples.
///
/// The readers are const but may make the samples on first use: the sample state is `mutable` and
/// not locked, which holds because the engine reads clips from one thread only.
class AudioClip : public DataAsset {
public:
    /// The samples, one per frame (mono). Makes them first if they are still to be made.
    std::span<const float> Samples() const {
        MakePendingSamples();
        return _samples;
    }
    /// Samples per second.
    int SampleRate() const { return _sampleRate; }
    /// The duration in seconds (samples / rate). Known without making the samples.
    double Length() const;
    /// The largest absolute sample value (0 for an empty or silent clip).
    float PeakAmplitude() const {
        MakePendingSamples();
        return _peak;
    }
    /// The root mean square of the samples (0 for an empty clip).
    float Rms() const {
        MakePendingSamples();
        return _rms;
    }
    /// The samples converted to signed 16-bit PCM (what a mixer device is given).
    std::vector<int16_t> ToPcm16() const;
    /// True while the samples are promised but not made yet: nothing has read them since load.
    bool SamplesPending() const { return _pending; }

    /// Replaces the samples (and drops any still to be made); non-finite values become 0 and the
    /// rest are clamped to [-1, 1]. A rate below 1 is refused (returns false, the clip is unchanged).
    bool SetSamples(std::vector<float> samples, int sampleRate);

    /// A plain AudioClip has no authored fields: content must use a SoundRecipe.
    bool OnLoaded(std::string& error) override;

protected:
    /// Promises `frameCount` samples at `sampleRate` (a rate of at least 1), made by MakeSamples
    /// when they are first read. Length and SampleRate answer from the promise until then.
    void DeferSamples(size_t frameCount, int sampleRate);
    /// Makes the promised samples (DeferSamples); called at most once per promise, on first use.
    /// They are cleaned like SetSamples' and should number the promised count. The default makes
    /// none: a clip that never defers never gets here.
    virtual std::vector<float> MakeSamples() const { return {}; }

private:
    void MakePendingSamples() const {
        if (_pending) {
            MakeNow();
        }
    }
    void MakeNow() const;
    void Store(std::vector<float> samples) const;

    mutable std::vector<float> _samples;
    mutable size_t _frameCount = 0;
    mutable float _peak = 0.0f;
    mutable float _rms = 0.0f;
    mutable bool _pending = false;
    int _sampleRate = 44100;
};

} // namespace engine

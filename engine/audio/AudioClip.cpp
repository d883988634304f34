/*
 * Keeps a mono sound whose samples are either set directly or promised and made on first read.
 * Both routes end in Store, which cleans the samples and derives frame count, peak and RMS from
 * them in one pass. Until then a promise supplies only the count and rate.
 */
#include "engine/audio/AudioClip.h"

#include "engine/content/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace engine {

CLEARWAY_REGISTER(AudioClip);

double AudioClip::Length() const {
    return _sampleRate > 0 ? static_cast<double>(_frameCount) / _sampleRate : 0.0;
}

std::vector<int16_t> AudioClip::ToPcm16() const {
    std::span<const float> samples = Samples();
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        // Fits because Store clamped to [-1, 1]: 1.0 gives 32767, -1.0 gives -32767.
        pcm[i] = static_cast<int16_t>(std::lround(samples[i] * 32767.0f));
    }
    return pcm;
}

bool AudioClip::SetSamples(std::vector<float> samples, int sampleRate) {
    if (sampleRate < 1) {
        return false;
    }
    // Otherwise the next read would run MakeNow and overwrite these samples.
    _pending = false;
    _sampleRate = sampleRate;
    Store(std::move(samples));
    return true;
}

void AudioClip::DeferSamples(size_t frameCount, int sampleRate) {
    _pending = true;
    _frameCount = frameCount;
    _sampleRate = std::max(1, sampleRate);
    // Until they are made, the old samples would only describe another sound.
    _samples = {};
    _peak = 0.0f;
    _rms = 0.0f;
}

void AudioClip::MakeNow() const {
    // Cleared first, so a maker that reads the clip sees it as made rather than recursing.
    _pending = false;
    // Store resets the frame count to the number really made, so Length can change here if that
    // differs from the promise.
    Store(MakeSamples());
}

void AudioClip::Store(std::vector<float> samples) const {
    double sumSquares = 0.0;
    float peak = 0.0f;
    for (float& s : samples) {
        // Finiteness is tested first because clamp would let NaN through.
        s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        peak = std::max(peak, std::abs(s));
        sumSquares += static_cast<double>(s) * s;
    }
    _samples = std::move(samples);
    _frameCount = _samples.size();
    _peak = peak;
    _rms = _samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sumSquares / _samples.size()));
}

bool AudioClip::OnLoaded(std::string& error) {
    error = "an AudioClip cannot be authored directly; write a \"SoundRecipe\" asset, which synthesizes one";
    return false;
}

} // namespace engine

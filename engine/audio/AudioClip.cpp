/*
 * Stores a clip's samples and measures them once, in SetSamples, so the peak and RMS getters only
 * read stored values that match the samples.
 */
#include "engine/audio/AudioClip.h"

#include "engine/content/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace engine {

CLEARWAY_REGISTER(AudioClip);

double AudioClip::Length() const {
    // For example, 22050 samples at 44100 per second give 0.5 seconds.
    return _sampleRate > 0 ? static_cast<double>(_samples.size()) / _sampleRate : 0.0;
}

std::vector<int16_t> AudioClip::ToPcm16() const {
    std::vector<int16_t> pcm(_samples.size());
    for (size_t i = 0; i < _samples.size(); ++i) {
        // Scaling by 32767 keeps 1.0 within int16_t; -1.0 becomes -32767.
        pcm[i] = static_cast<int16_t>(std::lround(_samples[i] * 32767.0f));
    }
    return pcm;
}

bool AudioClip::SetSamples(std::vector<float> samples, int sampleRate) {
    if (sampleRate < 1) {
        return false;
    }
    double sumSquares = 0.0;
    float peak = 0.0f;
    for (float& s : samples) {
        // Runs before measuring, since one NaN would otherwise spread through the sum of squares.
        s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        peak = std::max(peak, std::abs(s));
        sumSquares += static_cast<double>(s) * s;
    }
    _samples = std::move(samples);
    _sampleRate = sampleRate;
    _peak = peak;
    // The empty case avoids dividing zero by zero.
    _rms = _samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sumSquares / _samples.size()));
    return true;
}

bool AudioClip::OnLoaded(std::string& error) {
    error = "an AudioClip cannot be authored directly; write a \"SoundRecipe\" asset, which synthesizes one";
    return false;
}

} // namespace engine

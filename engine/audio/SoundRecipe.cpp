/*
 * Turns a recipe of oscillator layers into samples, and describes its types to the content system.
 * OnLoaded validates the recipe and announces just its length; MakeSamples later supplies the
 * data, from a baked clip if one matches and otherwise from Synthesize. RecipeHash ties the two
 * together: it covers the values that shape the sound, so a clip baked from different settings is
 * refused. Both routes give exactly FrameCount samples, the length announced at load.
 */
#include "engine/audio/SoundRecipe.h"

#include "engine/audio/BakedClips.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fmt/format.h>
#include <numbers>

namespace engine {

CLEARWAY_REGISTER(SoundEnvelope);
CLEARWAY_REGISTER(SoundLayer);
CLEARWAY_REGISTER(SoundRecipe);

namespace {

// Runs during static initialization. The numbers repeat the enumerator values in SoundLayer.h, so
// a new enumerator needs an entry here as well.
const bool s_enumsRegistered = [] {
    RegisterEnum<Oscillator>("Oscillator",
                             {{"Sine", 0}, {"Square", 1}, {"Triangle", 2}, {"Saw", 3}, {"Noise", 4}});
    RegisterEnum<PitchSweep>("PitchSweep", {{"Linear", 0}, {"Exponential", 1}});
    return true;
}();

constexpr float MIN_FREQUENCY = 1.0f;
constexpr float MAX_FREQUENCY = 20000.0f;

/// A small, fast generator for white noise; the state must not be 0.
class NoiseGenerator {
public:
    // A zero state would stay zero through the xors and shifts and give a constant, so a zero seed
    // is replaced.
    explicit NoiseGenerator(uint32_t seed) : _state(seed ? seed : 0x9E3779B9u) {}
    /// A value in [-1, 1).
    float Next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return static_cast<float>(_state) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t _state;
};

/// The envelope's level `t` seconds after the layer started, for a layer that sounds `span` seconds.
float EnvelopeLevel(const SoundEnvelope& e, double t, double span) {
    // Level before the release. With attack 0.1, decay 0.2 and sustain 0.5, time 0.2 is halfway
    // through the decay and gives 1 - 0.5 * 0.5 = 0.75. The strict comparisons also skip a stage
    // of zero length, which avoids dividing by zero.
    auto held = [&](double at) {
        if (at < e._attack) {
            return static_cast<float>(at / e._attack);
        }
        double sinceDecay = at - e._attack;
        if (sinceDecay < e._decay) {
            return static_cast<float>(1.0 - (1.0 - e._sustain) * (sinceDecay / e._decay));
        }
        return e._sustain;
    };
    // The release is counted back from the layer's end: a span of 1 s with a release of 0.2 s
    // starts fading at 0.8 s, and at 0.9 s half the held level is left.
    double releaseStart = std::max(0.0, span - e._release);
    if (t < releaseStart || e._release <= 0.0f) {
        return held(t);
    }
    // Release from whatever level the held part reached, even mid-attack, so it never jumps.
    float fade = static_cast<float>(1.0 - (t - releaseStart) / e._release);
    return held(releaseStart) * std::max(0.0f, fade);
}

// Expects a phase in cycles from 0 up to but not including 1, which Synthesize keeps by wrapping
// it. Noise ignores the phase and takes the generator's next value, so its result depends on how
// many were drawn before.
float Waveform(Oscillator oscillator, double phase, NoiseGenerator& noise) {
    switch (oscillator) {
    case Oscillator::Sine:
        return static_cast<float>(std::sin(2.0 * std::numbers::pi * phase));
    case Oscillator::Square:
        return phase < 0.5 ? 1.0f : -1.0f;
    case Oscillator::Triangle:
        // Shifted a quarter cycle so that it starts at 0 and rises, like the sine.
        return static_cast<float>(1.0 - 4.0 * std::abs(std::fmod(phase + 0.25, 1.0) - 0.5));
    case Oscillator::Saw:
        return static_cast<float>(2.0 * phase - 1.0);
    case Oscillator::Noise:
        return noise.Next();
    }
    return 0.0f;
}

} // namespace

void SoundEnvelope::Reflect(TypeBuilder<SoundEnvelope>& t) {
    t.Field("_attack", &SoundEnvelope::_attack).Range(0, SoundRecipe::MAX_DURATION);
    t.Field("_decay", &SoundEnvelope::_decay).Range(0, SoundRecipe::MAX_DURATION);
    t.Field("_sustain", &SoundEnvelope::_sustain).Range(0, 1);
    t.Field("_release", &SoundEnvelope::_release).Range(0, SoundRecipe::MAX_DURATION);
}

void SoundLayer::Reflect(TypeBuilder<SoundLayer>& t) {
    t.Field("_oscillator", &SoundLayer::_oscillator);
    t.Field("_frequencyStart", &SoundLayer::_frequencyStart).Range(MIN_FREQUENCY, MAX_FREQUENCY);
    // The range has to begin at 0 because 0 holds the start pitch. A value such as 0.5 passes here
    // and is refused by Validate.
    t.Field("_frequencyEnd", &SoundLayer::_frequencyEnd).Range(0, MAX_FREQUENCY);
    t.Field("_sweep", &SoundLayer::_sweep);
    t.Field("_volume", &SoundLayer::_volume).Range(0, 1);
    t.Field("_envelope", &SoundLayer::_envelope);
    t.Field("_startOffset", &SoundLayer::_startOffset).Range(0, SoundRecipe::MAX_DURATION);
}

void SoundRecipe::Reflect(TypeBuilder<SoundRecipe>& t) {
    t.Base<AudioClip>();
    t.Field("_sampleRate", &SoundRecipe::_sampleRate).Range(8000, 96000);
    t.Field("_duration", &SoundRecipe::_duration);
    t.Field("_layers", &SoundRecipe::_layers);
    t.Field("_masterGain", &SoundRecipe::_masterGain).Range(0, 4);
    t.Field("_seed", &SoundRecipe::_seed);
}

// Stops at the first fault and describes it in `error`. Float ranges are written as a negated
// "inside" test because comparisons with NaN are false, so NaN is refused too.
bool SoundRecipe::Validate(std::string& error) const {
    if (!(_duration > 0.0f && _duration <= MAX_DURATION)) {
        error = fmt::format("sound recipe '{}': _duration {} s must be more than 0 and at most {} s",
                            AssetName(), _duration, MAX_DURATION);
        return false;
    }
    if (_sampleRate < 8000 || _sampleRate > 96000) {
        error =
            fmt::format("sound recipe '{}': _sampleRate {} must be 8000 to 96000", AssetName(), _sampleRate);
        return false;
    }
    if (_layers.empty()) {
        error =
            fmt::format("sound recipe '{}' has no _layers; add at least one oscillator layer", AssetName());
        return false;
    }
    for (size_t i = 0; i < _layers.size(); ++i) {
        const SoundLayer& layer = _layers[i];
        auto fail = [&](const std::string& what) {
            error = fmt::format("sound recipe '{}', layer {}: {}", AssetName(), i, what);
            return false;
        };
        // The field ranges are checked only for values written in content; code-built values and
        // the "0 = hold" end frequency are checked here.
        if (!(layer._frequencyStart >= MIN_FREQUENCY && layer._frequencyStart <= MAX_FREQUENCY)) {
            return fail(fmt::format("_frequencyStart {} Hz must be {} to {} Hz", layer._frequencyStart,
                                    MIN_FREQUENCY, MAX_FREQUENCY));
        }
        if (layer._frequencyEnd != 0.0f &&
            !(layer._frequencyEnd >= MIN_FREQUENCY && layer._frequencyEnd <= MAX_FREQUENCY)) {
            return fail(fmt::format("_frequencyEnd {} Hz must be {} to {} Hz (or 0 to hold the start pitch)",
                                    layer._frequencyEnd, MIN_FREQUENCY, MAX_FREQUENCY));
        }
        if (!(layer._volume >= 0.0f && layer._volume <= 1.0f)) {
            return fail(fmt::format("_volume {} must be 0 to 1", layer._volume));
        }
        if (!(layer._startOffset >= 0.0f && layer._startOffset < _duration)) {
            return fail(
                fmt::format("_startOffset {} s must be at least 0 and before the end of the sound ({} s)",
                            layer._startOffset, _duration));
        }
        const SoundEnvelope& e = layer._envelope;
        if (!(e._attack >= 0.0f && e._decay >= 0.0f && e._release >= 0.0f && e._sustain >= 0.0f &&
              e._sustain <= 1.0f)) {
            return fail("the envelope needs non-negative times and a _sustain of 0 to 1");
        }
    }
    if (!(_masterGain >= 0.0f && _masterGain <= 4.0f)) {
        error = fmt::format("sound recipe '{}': _masterGain {} must be 0 to 4", AssetName(), _masterGain);
        return false;
    }
    return true;
}

size_t SoundRecipe::FrameCount() const {
    // Rounds because a float duration can fall just short of its decimal value: 0.7f * 44100 is
    // about 30869.9995, which truncation would turn into 30869 instead of 30870.
    return static_cast<size_t>(std::lround(static_cast<double>(_sampleRate) * _duration));
}

// Any new field that affects the sound must be mixed in here, or clips baked before it was edited
// would still match. Changing the order or width of the values alters the hashes and puts existing
// clips out of date.
uint64_t SoundRecipe::RecipeHash() const {
    // Raise when the synthesis below changes what a recipe sounds like: every baked clip is then
    // out of date and is made again by the build.
    constexpr uint32_t SYNTHESIS_VERSION = 1;
    uint64_t h = 0xcbf29ce484222325ull;
    // Works on the bytes of single values, never on a whole struct, whose padding bytes could
    // differ between equal recipes.
    auto mix = [&](const auto& value) {
        unsigned char bytes[sizeof(value)];
        std::memcpy(bytes, &value, sizeof(value));
        for (unsigned char b : bytes) {
            h = (h ^ b) * 0x100000001b3ull;
        }
    };
    mix(SYNTHESIS_VERSION);
    mix(_sampleRate);
    mix(_duration);
    mix(_masterGain);
    mix(_seed);
    // The cast fixes the width at 8 bytes whatever the size of size_t, so the hash agrees between
    // builds.
    mix(static_cast<uint64_t>(_layers.size()));
    for (const SoundLayer& layer : _layers) {
        mix(static_cast<int32_t>(layer._oscillator));
        mix(layer._frequencyStart);
        mix(layer._frequencyEnd);
        mix(static_cast<int32_t>(layer._sweep));
        mix(layer._volume);
        mix(layer._startOffset);
        mix(layer._envelope._attack);
        mix(layer._envelope._decay);
        mix(layer._envelope._sustain);
        mix(layer._envelope._release);
    }
    return h;
}

std::vector<float> SoundRecipe::MakeSamples() const {
    const std::string& folder = BakedClips::Folder();
    // With no baked folder set, or no asset path to derive a file name from, the recipe is
    // synthesized without a warning.
    if (!folder.empty() && !AssetPath().empty()) {
        const std::string file = BakedClips::PathFor(folder, AssetPath());
        std::vector<float> samples;
        std::string error;
        if (BakedClips::Read(file, {RecipeHash(), _sampleRate, static_cast<uint32_t>(FrameCount())}, samples,
                             error)) {
            return samples;
        }
        Log::Warning(fmt::format("sound recipe '{}': {}; synthesizing it instead", AssetName(), error));
    }
    return Synthesize();
}

// Adds the layers up in double precision and applies gain and clamping once at the end. It relies
// on limits that Validate enforces, such as start frequencies above 0 for the exponential sweep.
std::vector<float> SoundRecipe::Synthesize() const {
    const size_t count = FrameCount();
    std::vector<double> mix(count, 0.0);
    const double rate = _sampleRate;
    for (size_t li = 0; li < _layers.size(); ++li) {
        const SoundLayer& layer = _layers[li];
        // Each layer gets its own generator, seeded from the recipe's seed and the layer's index.
        // The noise is therefore repeatable, and ending one layer early does not disturb
        // another's.
        NoiseGenerator noise(_seed * 0x9E3779B1u + static_cast<uint32_t>(li) * 0x85EBCA77u);
        const size_t first = std::min(count, static_cast<size_t>(std::lround(layer._startOffset * rate)));
        // Time left after the offset, which both envelope and sweep run over: a 1 s clip with an
        // offset of 0.25 s gives a span of 0.75 s.
        const double span = static_cast<double>(count - first) / rate;
        const double f0 = layer._frequencyStart;
        const double f1 = layer._frequencyEnd > 0.0f ? layer._frequencyEnd : f0;
        // A layer that decays to a sustain of 0 is silent from then on (the release only fades what
        // is left, and nothing is): stop computing it there. Most of a tune's notes are such plucks,
        // so this keeps a long piece about as cheap as the sum of its notes.
        size_t last = count;
        const SoundEnvelope& e = layer._envelope;
        // The second test makes sure the decay is over before the release begins; otherwise the
        // release would start from an audible level that still has to be computed. With attack
        // 0.25, decay 0.5 and a rate of 8000, the layer ends 6002 frames after its first, two of
        // them spare for rounding.
        if (e._sustain <= 0.0f && span - e._release >= e._attack + e._decay) {
            last = std::min(count, first + static_cast<size_t>(std::ceil((e._attack + e._decay) * rate)) + 2);
        }
        double phase = 0.0;
        for (size_t i = first; i < last; ++i) {
            double t = static_cast<double>(i - first) / rate;
            double u = span > 0.0 ? t / span : 0.0;
            // Halfway from 200 to 800 Hz, the linear sweep is at 500 Hz and the exponential one at
            // 200 * sqrt(4) = 400 Hz.
            double frequency =
                layer._sweep == PitchSweep::Exponential ? f0 * std::pow(f1 / f0, u) : f0 + (f1 - f0) * u;
            float level = EnvelopeLevel(layer._envelope, t, span) * layer._volume;
            mix[i] += level * Waveform(layer._oscillator, phase, noise);
            // The phase is accumulated rather than computed as frequency times time, so a sweeping
            // pitch stays continuous. 440 Hz at a rate of 44000 advances 0.01 cycle per sample.
            phase += frequency / rate;
            phase -= std::floor(phase);
        }
    }
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i) {
        // Layers may add up past full scale: three at 0.5 peaking together reach 1.5 and are cut
        // to 1.
        samples[i] = static_cast<float>(std::clamp(mix[i] * _masterGain, -1.0, 1.0));
    }
    return samples;
}

bool SoundRecipe::OnLoaded(std::string& error) {
    // Comes first because FrameCount needs a positive, bounded duration and rate to give a usable
    // length.
    if (!Validate(error)) {
        return false;
    }
    // Synthesis is most of a cold start's work, and headless runs never hear it: only the count is
    // needed now (sources time themselves by the clip's length).
    DeferSamples(FrameCount(), _sampleRate);
    return true;
}

} // namespace engine

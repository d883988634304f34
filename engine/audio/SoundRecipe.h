#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundLayer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// A synthesized sound, authored as a data asset (`"type": "SoundRecipe"`): a sample rate, a
/// duration, oscillator layers with pitch sweeps and envelopes, and a master gain. The recipe IS
/// the clip, so a reference to the recipe's path is a reference to an AudioClip. Loading checks it;
/// its samples are synthesized the first time they are read (a headless run never reads them), and
/// its Length is known before that. Noise layers use a seeded generator, so a recipe always gives
/// the same samples, whenever they are made. The mix is clamped to [-1, 1] after the master gain.
class SoundRecipe : public AudioClip {
public:
    /// Checks the values the field ranges cannot express; the samples are made on first use.
    bool OnLoaded(std::string& error) override;

    /// The authored duration in seconds.
    float Duration() const { return _duration; }
    /// The gain applied to the mix of the layers.
    float MasterGain() const { return _masterGain; }
    /// The oscillator layers.
    const std::vector<SoundLayer>& Layers() const { return _layers; }

    /// The samples made from the recipe itself, whatever baked clip there is (what the baker writes).
    std::vector<float> Synthesize() const;
    /// A hash of everything that decides the samples (and of the synthesizer's version), which a
    /// baked clip must carry to stand in for the recipe.
    uint64_t RecipeHash() const;

    /// The longest sound a recipe may describe, in seconds.
    static constexpr float MAX_DURATION = 60.0f;

    static void Reflect(TypeBuilder<SoundRecipe>& t);

private:
    bool Validate(std::string& error) const;
    /// The number of samples the recipe describes (rate × duration, rounded).
    size_t FrameCount() const;
    /// Reads the baked clip when there is a good one, else synthesizes the samples.
    std::vector<float> MakeSamples() const override;

    int32_t _sampleRate = 44100;
    float _duration = 1.0f;
    std::vector<SoundLayer> _layers;
    float _masterGain = 1.0f;
    uint32_t _seed = 1;
};

} // namespace engine

#pragma once

#include "engine/content/TypeRegistry.h"

namespace engine {

/// The waveform of a synthesized sound layer.
enum class Oscillator { Sine = 0, Square = 1, Triangle = 2, Saw = 3, Noise = 4 };

/// How a layer's pitch moves from its start frequency to its end frequency.
enum class PitchSweep { Linear = 0, Exponential = 1 };

/// Attack, decay, sustain, release: the loudness shape of a layer. The layer is held from its start
/// until the release has to begin for the sound to fade out exactly at the end of the clip.
struct SoundEnvelope {
    float _attack = 0.005f;  ///< seconds from silence to full level
    float _decay = 0.0f;     ///< seconds from full level down to the sustain level
    float _sustain = 1.0f;   ///< level held after the decay (0..1)
    float _release = 0.005f; ///< seconds of fade-out ending at the end of the clip

    static void Reflect(TypeBuilder<SoundEnvelope>& t);
};

/// One oscillator of a SoundRecipe, mixed with the other layers.
struct SoundLayer {
    Oscillator _oscillator = Oscillator::Sine;
    /// Pitch at the layer's start, in Hz (white noise ignores the pitch).
    float _frequencyStart = 440.0f;
    /// Pitch at the end of the clip, in Hz; 0 keeps the start frequency.
    float _frequencyEnd = 0.0f;
    PitchSweep _sweep = PitchSweep::Linear;
    /// The layer's peak level before the master gain (0..1).
    float _volume = 1.0f;
    SoundEnvelope _envelope;
    /// Seconds of silence before the layer starts.
    float _startOffset = 0.0f;

    static void Reflect(TypeBuilder<SoundLayer>& t);
};

} // namespace engine

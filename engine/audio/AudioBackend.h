#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class AudioClip;

/// Identifies one playing sound on a backend; 0 is "no voice".
using VoiceId = uint32_t;

/// The loudest a voice may be asked to play: a clip authored with headroom can be lifted above
/// its own level (an engine start over the other one-shots).
constexpr float MAX_VOLUME = 2.0f;

/// Which of the player's switches a sound obeys: effects (one-shots, the interface channel,
/// engine loops) or music.
enum class AudioBus { Effects = 0, Music = 1 };

/// What to play and how: everything a device needs to start a voice.
struct VoicePlayback {
    float volume = 1.0f;       ///< 0..MAX_VOLUME; above 1 the sound is amplified
    bool loop = false;         ///< repeat until stopped
    glm::vec3 position{0.0f};  ///< world position of the sound
    float spatialBlend = 0.0f; ///< 0 = flat (no position), 1 = fully positional
    bool interface = false;    ///< the reserved interface channel (never positional)
    /// Left (-1) to right (+1) for a flat sound (interface, music): where on the screen it belongs.
    /// Positional sounds are placed from the listener instead.
    float pan = 0.0f;
    /// Spread a flat mono sound across both sides (the music), so that it does not sit as one point
    /// in the middle of the mix.
    bool wide = false;
};

/// The device side of audio. The headless engine talks only to this interface; the SDL mixer
/// backend and the silent backend implement it. Every call comes from the game thread. Voice ids
/// are chosen by the backend and never reused within its lifetime; calls with an id that already
/// ended or was never issued do nothing.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// Starts `clip` from its beginning on a free voice; returns its id, or 0 when it cannot play
    /// (no free voice, no device).
    virtual VoiceId Play(const AudioClip& clip, const VoicePlayback& playback) = 0;
    /// Stops a voice at once.
    virtual void Stop(VoiceId voice) = 0;
    /// Changes a playing voice's volume (0..MAX_VOLUME).
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    /// Moves a playing positional voice.
    virtual void SetPosition(VoiceId voice, const glm::vec3& position) = 0;
    /// Where the listener is (usually the main camera), for positional voices.
    virtual void SetListener(const glm::vec3& position, const glm::quat& rotation) = 0;
    /// Pauses the voices and resumes them where they were: every voice when `interfaceToo` (the
    /// window lost focus), else all but the interface channel's (the game's pause: a menu's click,
    /// started in the frame that pauses, plays to its end). A sound started while paused plays.
    virtual void PauseAll(bool interfaceToo) = 0;
    virtual void ResumeAll() = 0;
};

} // namespace engine

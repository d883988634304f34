#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// How one sound is played on the mixer.
struct MixerPlayback {
    float volume = 1.0f;
    bool loop = false;
    bool interface = false;  ///< on the reserved interface channel (replaces the sound there)
    bool positional = false; ///< panned and attenuated from `position` relative to the listener
    glm::vec3 position{0.0f};
    float pan = 0.0f;  ///< -1 left .. +1 right, for a sound that is not positional
    bool wide = false; ///< spread across both sides: the right side is heard WIDE_DELAY_FRAMES late
};

/// SDL2_mixer output: a stereo device with one reserved interface channel (a new interface sound
/// replaces the old one) and positional one-shots on the other channels. Clips are synthesized
/// PCM, turned into mixer chunks on first play through an in-memory WAV file and kept.
class MixerAudio {
public:
    static constexpr int CHANNELS = 24;
    static constexpr int INTERFACE_CHANNEL = 0;
    /// Distance (world units) at which a positional sound has faded to the mixer's quietest.
    static constexpr float MAX_DISTANCE = 60.0f;
    /// Sample frames of the device buffer: a sound started in a frame is heard at most this long
    /// (23 ms at 44.1 kHz) after the mixer takes it.
    static constexpr int DEVICE_BUFFER_FRAMES = 1024;
    /// Loudest volume asked for; above 1 the channel is amplified by an effect.
    static constexpr float MAX_VOLUME = 2.0f;
    /// How late the right side of a wide sound is (about 9 ms at 44.1 kHz): short enough to be heard
    /// as one sound, long enough to give it width.
    static constexpr int WIDE_DELAY_FRAMES = 397;

    MixerAudio();
    ~MixerAudio();
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    /// Opens the default device in stereo. False with the reason (no device: the caller falls back
    /// to silence).
    bool Open(std::string& error);
    void Close();
    bool IsOpen() const { return _open; }

    /// Starts a clip; `clipKey` identifies the clip for the chunk cache (its samples must stay the
    /// same while the key lives). Returns a voice id (never reused), 0 when it cannot play.
    uint32_t Play(const void* clipKey, std::span<const float> monoSamples, int sampleRate,
                  const MixerPlayback& playback);
    void Stop(uint32_t voice);
    void SetVolume(uint32_t voice, float volume);
    void SetPosition(uint32_t voice, const glm::vec3& position);
    void SetListener(const glm::vec3& position, const glm::quat& rotation);
    void PauseAll(bool interfaceToo = true);
    void ResumeAll();
    /// Drops the cached chunk of a clip that is going away.
    void Forget(const void* clipKey);

    /// The channel a voice plays on, or -1 when it has ended.
    int ChannelOf(uint32_t voice) const;
    /// Chunks made so far.
    size_t CachedClips() const { return _chunks.size(); }

    /// A mono 16-bit WAV file of the samples (clamped to [-1, 1], NaN as silence).
    static std::vector<uint8_t> MakeWav(std::span<const float> monoSamples, int sampleRate);
    /// Mixer pan angle (degrees clockwise from straight ahead) and distance (0–255) of a point
    /// relative to a listener.
    static void Spatialize(const glm::vec3& point, const glm::vec3& listener, const glm::quat& rotation,
                           int16_t& angle, uint8_t& distance);
    /// Where a point sits across the listener's view, -1 (left edge) to +1 (right edge): the
    /// horizontal screen position of a camera with a 60° wide view, so that a sound is heard where it
    /// is seen. A point behind the listener is placed by its side alone.
    static float ScreenPan(const glm::vec3& point, const glm::vec3& listener, const glm::quat& rotation);
    /// Left and right gains (0–255) of a constant-power pan; 0 gives both 255 (no change).
    static void PanGains(float pan, uint8_t& left, uint8_t& right);

private:
    struct Impl;
    void ApplyPosition(int channel);
    void ApplyVolume(int channel, float volume);
    void ApplyWidth(int channel, bool wide);
    std::unique_ptr<Impl> _impl;
    bool _open = false;
    std::vector<std::pair<const void*, void*>> _chunks; // clip key → Mix_Chunk
};

} // namespace engine

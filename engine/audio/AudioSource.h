#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

/// Plays a clip from this object: engine sounds, sirens, looping ambience. Whether it is playing is
/// decided in game time (a non-looping clip ends once its length has passed), so it is the same
/// with or without a sound device. Deactivating or destroying the object stops it.
class AudioSource : public Component {
public:
    /// Starts the clip from its beginning (restarting it if it was playing). Warns and does nothing
    /// without a clip or on an inactive object.
    void Play();
    /// Stops at once.
    void Stop();
    /// True from Play until Stop, or until a non-looping clip's length has passed.
    bool IsPlaying() const;

    /// Volume 0..1 (clamped; NaN counts as 0), applied at once to a playing voice.
    void SetVolume(float volume);
    float Volume() const { return _volume; }
    /// The clip played (null when none or when its asset is gone); a change applies from the next Play.
    void SetClip(AudioClip* clip) { _clip.Reset(clip); }
    AudioClip* Clip() const { return _clip.Get(); }
    /// Whether the clip repeats until stopped; a change applies from the next Play.
    void SetLoop(bool loop) { _loop = loop; }
    bool Loop() const { return _loop; }
    /// 0 = heard the same everywhere, 1 = fully positional (clamped; NaN counts as 0); applies from
    /// the next Play.
    void SetSpatialBlend(float blend);
    float SpatialBlend() const { return _spatialBlend; }
    /// Which of the player's switches the source obeys (default Effects).
    void SetBus(AudioBus bus) { _bus = bus; }
    AudioBus Bus() const { return _bus; }
    /// Whether the source plays on the reserved interface channel (never positional; it replaces
    /// the interface sound still playing); applies from the next Play.
    void SetInterface(bool interface) { _interface = interface; }
    bool Interface() const { return _interface; }
    /// Whether the source plays when its object becomes active (default off).
    void SetPlayOnAwake(bool playOnAwake) { _playOnAwake = playOnAwake; }
    bool PlayOnAwake() const { return _playOnAwake; }
    /// The backend voice while playing (0 otherwise).
    VoiceId Voice() const { return _voice; }

    /// Plays with `_playOnAwake`.
    void OnEnable() override;
    /// Stops.
    void OnDisable() override;

    static void Reflect(TypeBuilder<AudioSource>& t);

private:
    friend class AudioSystem;

    Ref<AudioClip> _clip;
    float _volume = 1.0f;
    bool _loop = false;
    bool _playOnAwake = false;
    float _spatialBlend = 0.0f;
    AudioBus _bus = AudioBus::Effects;
    bool _interface = false;

    bool _playing = false;
    double _startTime = 0.0;
    VoiceId _voice = 0;
};

} // namespace engine

#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"

#include <memory>
#include <vector>

namespace engine {

class AudioClip;
class AudioListener;
class AudioSource;

/// The world's audio: owns the device backend, starts one-shots and AudioSource voices, keeps the
/// reserved interface channel (a new interface sound, from a one-shot or from an interface
/// AudioSource, replaces the one before), mutes the effects and music buses, follows the
/// listener and moving sources after the camera rig, and writes every sound started to the
/// `--events` trace (whatever the backend, so a run traces the same with or without a device).
/// Without a backend given it uses a SilentAudioBackend.
class AudioSystem : public Subsystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend = nullptr);
    ~AudioSystem() override;

    /// The audio system of the current world, or null.
    static AudioSystem* Current();

    /// The device backend in use (never null).
    AudioBackend& Backend() { return *_backend; }
    /// Replaces the backend (the platform puts in the device backend once it opens); voices of
    /// the old backend are forgotten.
    void SetBackend(std::unique_ptr<AudioBackend> backend);

    /// A positional sound at a world point; returns its voice (0 when it could not play).
    VoiceId PlayClipAtPoint(const AudioClip& clip, const glm::vec3& position, float volume);
    /// A sound on the interface channel, stopping the interface sound still playing; `pan` places
    /// it left (-1) to right (+1), e.g. from the button's place on the screen.
    VoiceId PlayInterface(const AudioClip& clip, float volume, float pan = 0.0f);

    /// The background music, held by the audio system rather than by a scene so that it plays on
    /// through level loads and retries. Asking for the theme already playing (the same clip asset)
    /// changes nothing, not even its volume; another theme cross-fades from the old one over
    /// MUSIC_CROSSFADE_SECONDS of game time. The music loops on the music bus and is traced once
    /// when it starts, with `sender`.
    void PlayMusic(const AudioClip& clip, float volume, const Object* sender = nullptr);
    /// Fades the music out (the same cross-fade time).
    void StopMusic();
    /// The theme playing or fading in (null when none).
    const AudioClip* Music() const { return _music.clip.Get(); }
    /// The backend voice of the theme (0 when none).
    VoiceId MusicVoice() const { return _music.voice; }
    static constexpr double MUSIC_CROSSFADE_SECONDS = 1.5;

    /// Stops whatever is on the interface channel (a one-shot or an interface source's sound).
    void StopInterfaceSound() { StopInterface(); }

    /// Pauses every voice (the game's pause) or resumes them.
    void SetPaused(bool paused);
    bool Paused() const { return _paused; }
    /// Pauses every voice while the window has lost focus, whatever the game's pause says; the
    /// voices resume only when neither holds them.
    void SetFocusLost(bool lost);
    bool FocusLost() const { return _focusLost; }

    /// The player's switch of a bus. A muted bus starts no one-shots or interface sounds (nothing
    /// is traced for them); its sources keep playing at volume 0, so a loop is heard again, in
    /// step, as soon as the bus is switched back on.
    void SetBusMuted(AudioBus bus, bool muted);
    bool BusMuted(AudioBus bus) const {
        int index = static_cast<int>(bus);
        return index >= 0 && index < 2 && _busMuted[index];
    }

    /// Follows the listener and the positions of playing spatial sources, and runs the music's
    /// cross-fade.
    void OnAfterLateTick(double deltaTime) override;

    // ---- called by AudioSource / AudioListener ----
    /// Starts a source's clip with its settings and follows it until it ends.
    VoiceId StartSource(AudioSource& source);
    /// Stops one voice (0 does nothing).
    void StopVoice(VoiceId voice);
    /// Gives a playing source's voice its volume (0 while its bus is muted).
    void ApplySourceVolume(AudioSource& source);
    /// An enabled listener; the one added last is used.
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);

private:
    VoiceId Start(const AudioClip& clip, const VoicePlayback& playback, const Object* sender, bool muted);
    void ApplyPause();
    /// Stops the interface channel's sound; a source that was playing it stops too.
    void StopInterface();

    /// One theme's voice and where its fade stands (level 0..1 of its volume).
    struct Theme {
        Ref<AudioClip> clip;
        VoiceId voice = 0;
        float volume = 0.0f;
        float level = 0.0f;
        float target = 0.0f;
    };
    void ApplyMusicVolume(Theme& music);
    void StepMusic(double deltaTime);

    std::unique_ptr<AudioBackend> _backend;
    Theme _music;
    Theme _fadingMusic;
    std::vector<Ref<AudioSource>> _playingSources;
    std::vector<Ref<AudioListener>> _listeners;
    VoiceId _interfaceVoice = 0;
    Ref<AudioSource> _interfaceSource; ///< the source whose sound is on the interface channel
    bool _paused = false;
    bool _focusLost = false;
    bool _backendPaused = false;
    bool _busMuted[2] = {false, false};
};

} // namespace engine

#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/platform/sdl/MixerAudio.h"

namespace engine {

/// The AudioBackend on SDL2_mixer: clips become mixer chunks on their first play, the interface
/// channel is the mixer's reserved channel, and positional voices are panned from the listener.
class MixerAudioBackend : public AudioBackend {
public:
    /// Takes an opened mixer.
    explicit MixerAudioBackend(std::unique_ptr<MixerAudio> mixer) : _mixer(std::move(mixer)) {}

    VoiceId Play(const AudioClip& clip, const VoicePlayback& playback) override;
    void Stop(VoiceId voice) override { _mixer->Stop(voice); }
    void SetVolume(VoiceId voice, float volume) override { _mixer->SetVolume(voice, volume); }
    void SetPosition(VoiceId voice, const glm::vec3& position) override {
        _mixer->SetPosition(voice, position);
    }
    void SetListener(const glm::vec3& position, const glm::quat& rotation) override {
        _mixer->SetListener(position, rotation);
    }
    void PauseAll(bool interfaceToo) override { _mixer->PauseAll(interfaceToo); }
    void ResumeAll() override { _mixer->ResumeAll(); }

    MixerAudio& Mixer() { return *_mixer; }

private:
    std::unique_ptr<MixerAudio> _mixer;
};

} // namespace engine

#pragma once

#include "engine/audio/AudioBackend.h"

#include <memory>
#include <string>

namespace engine {

/// The AudioBackend on OpenAL (Web Audio in a browser): one buffer per clip made on its first
/// play, a pool of sources, the interface voice on a source of its own (a new interface sound
/// replaces the old one), positional voices placed relative to the listener and faded linearly
/// to silence at MAX_DISTANCE.
class OpenAlAudioBackend : public AudioBackend {
public:
    static constexpr int SOURCES = 24;
    static constexpr float MAX_DISTANCE = 60.0f;

    OpenAlAudioBackend();
    ~OpenAlAudioBackend() override;
    /// Opens the default device. False with the reason (the caller keeps the silent backend).
    bool Open(std::string& error);

    VoiceId Play(const AudioClip& clip, const VoicePlayback& playback) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPosition(VoiceId voice, const glm::vec3& position) override;
    void SetListener(const glm::vec3& position, const glm::quat& rotation) override;
    void PauseAll(bool interfaceToo) override;
    void ResumeAll() override;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace engine

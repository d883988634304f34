#pragma once

#include "engine/audio/AudioBackend.h"

#include <string>
#include <vector>

namespace engine {

/// The backend used without a sound device (tests, headless runs, no audio hardware). It plays
/// nothing and keeps a record of every sound started: which clip, where, how loud, on which
/// channel and when. The record is bounded (a long headless run must not grow without end, nor
/// allocate per sound): once MAX_RECORDS are kept the older half is forgotten.
class SilentAudioBackend : public AudioBackend {
public:
    static constexpr size_t MAX_RECORDS = 4096;

    SilentAudioBackend();

    /// One sound started on this backend.
    struct Record {
        VoiceId voice = 0;
        std::string clip;         ///< the clip's asset name
        glm::vec3 position{0.0f}; ///< where it started (SetPosition moves it)
        float volume = 0.0f;      ///< how loud it started (SetVolume changes it)
        float spatialBlend = 0.0f;
        bool interface = false;
        bool loop = false;
        float pan = 0.0f;     ///< where a flat sound was placed, left -1 .. right +1
        double time = 0.0;    ///< game time when it started
        bool stopped = false; ///< Stop was called for its voice
    };

    /// AudioBackend: each call updates the records instead of a device.
    VoiceId Play(const AudioClip& clip, const VoicePlayback& playback) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetPosition(VoiceId voice, const glm::vec3& position) override;
    void SetListener(const glm::vec3& position, const glm::quat& rotation) override;
    void PauseAll(bool interfaceToo) override {
        _paused = true;
        _interfacePaused = interfaceToo;
    }
    void ResumeAll() override { _paused = false; }

    /// Every sound started, in order (the latest MAX_RECORDS at most).
    const std::vector<Record>& Records() const { return _records; }
    /// The record of a voice, or null.
    const Record* Find(VoiceId voice) const;
    /// The last listener position given.
    const glm::vec3& ListenerPosition() const { return _listenerPosition; }
    bool Paused() const { return _paused; }
    /// Whether the last pause held the interface channel too.
    bool InterfacePaused() const { return _paused && _interfacePaused; }
    /// Forgets the records (voice ids keep counting up).
    void Clear() { _records.clear(); }

private:
    Record* FindMutable(VoiceId voice);

    std::vector<Record> _records;
    VoiceId _nextVoice = 1;
    glm::vec3 _listenerPosition{0.0f};
    bool _paused = false;
    bool _interfacePaused = false;
};

} // namespace engine

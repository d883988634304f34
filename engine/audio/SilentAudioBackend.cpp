/*
 * Stands in for a sound device by logging each Play as a record, which the other calls then look
 * up by voice id and edit. Ids count up from 1, so 0 stays free to mean "no voice". Calls for a
 * voice whose record has been dropped do nothing.
 */
#include "engine/audio/SilentAudioBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/time/Time.h"

namespace engine {

SilentAudioBackend::SilentAudioBackend() {
    // Reserving the full bound up front means adding a record never regrows the vector.
    _records.reserve(MAX_RECORDS);
}

VoiceId SilentAudioBackend::Play(const AudioClip& clip, const VoicePlayback& playback) {
    if (_records.size() >= MAX_RECORDS) {
        // Dropping 2048 at once makes the shift of the remaining records rare. It also moves them,
        // so a pointer from Find must not be kept across Play.
        _records.erase(_records.begin(), _records.begin() + MAX_RECORDS / 2);
    }
    Record r;
    r.voice = _nextVoice++;
    r.clip = clip.AssetName();
    r.position = playback.position;
    r.volume = playback.volume;
    r.spatialBlend = playback.spatialBlend;
    r.interface = playback.interface;
    r.loop = playback.loop;
    r.pan = playback.pan;
    r.time = Time::GameTime();
    _records.push_back(std::move(r));
    // Read from the stored record, as `r` has been moved from.
    return _records.back().voice;
}

void SilentAudioBackend::Stop(VoiceId voice) {
    if (Record* r = FindMutable(voice)) {
        r->stopped = true;
    }
}

void SilentAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (Record* r = FindMutable(voice)) {
        r->volume = volume;
    }
}

void SilentAudioBackend::SetPosition(VoiceId voice, const glm::vec3& position) {
    if (Record* r = FindMutable(voice)) {
        r->position = position;
    }
}

void SilentAudioBackend::SetListener(const glm::vec3& position, const glm::quat&) {
    _listenerPosition = position;
}

const SilentAudioBackend::Record* SilentAudioBackend::Find(VoiceId voice) const {
    for (auto& r : _records) {
        if (r.voice == voice) {
            return &r;
        }
    }
    return nullptr;
}

SilentAudioBackend::Record* SilentAudioBackend::FindMutable(VoiceId voice) {
    return const_cast<Record*>(static_cast<const SilentAudioBackend*>(this)->Find(voice));
}

} // namespace engine

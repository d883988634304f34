/*
 * Forwards sounds without a source to the current AudioSystem, looked up anew on each call.
 * Without one, the play calls return 0 and a pause request is dropped, not remembered.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

VoiceId Audio::PlayClipAtPoint(const AudioClip& clip, const glm::vec3& position, float volume) {
    AudioSystem* audio = AudioSystem::Current();
    return audio ? audio->PlayClipAtPoint(clip, position, volume) : 0;
}

VoiceId Audio::PlayInterface(const AudioClip& clip, float volume) {
    AudioSystem* audio = AudioSystem::Current();
    return audio ? audio->PlayInterface(clip, volume) : 0;
}

void Audio::SetPaused(bool paused) {
    if (AudioSystem* audio = AudioSystem::Current()) {
        audio->SetPaused(paused);
    }
}

} // namespace engine

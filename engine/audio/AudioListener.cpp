/*
 * Adds itself to the current AudioSystem when enabled and removes itself when disabled; without a
 * system, both do nothing.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

CLEARWAY_REGISTER(AudioListener);

void AudioListener::OnEnable() {
    if (AudioSystem* audio = AudioSystem::Current()) {
        audio->AddListener(*this);
    }
}

void AudioListener::OnDisable() {
    if (AudioSystem* audio = AudioSystem::Current()) {
        audio->RemoveListener(*this);
    }
}

} // namespace engine

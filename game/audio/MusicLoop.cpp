#include "game/audio/MusicLoop.h"

#include "engine/audio/AudioSystem.h"
#include "game/audio/SoundSettings.h"

namespace game {

CLEARWAY_REGISTER(MusicLoop);

void MusicLoop::Reflect(engine::TypeBuilder<MusicLoop>&) {}

bool MusicLoop::OnValidate(std::string& problem) const {
    const engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (!source) {
        problem = "needs an AudioSource with the music on its own object";
        return false;
    }
    // Either a wrong bus or a missing loop is enough to refuse the object, and both give the same
    // message.
    if (source->Bus() != engine::AudioBus::Music || !source->Loop()) {
        problem =
            "its AudioSource must loop on the Music bus (\"_bus\": \"Music\", \"_loop\": true), so that "
            "the music switch silences it";
        return false;
    }
    return true;
}

void MusicLoop::OnCreate() {
    // This has to come before Play in OnFirstFrame, or the music could be heard before the
    // switches take effect.
    SoundSettings::Apply();
}

void MusicLoop::OnFirstFrame() {
    // The audio system holds the music, not this scene: a retry or the next level asks for the theme
    // that is already playing and it goes on; a scene with another theme cross-fades to it.
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    engine::AudioSystem* audio = engine::AudioSystem::Current();
    if (!source || !audio || !source->Clip()) {
        return;
    }
    audio->PlayMusic(*source->Clip(), source->Volume(), source);
}

} // namespace game

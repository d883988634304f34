/*
 * A change is written to the preferences first and then sent to the matching audio bus as a mute
 * flag, the inverse of the switch. Apply does only the second half, working from the stored
 * values.
 */
#include "game/audio/SoundSettings.h"

#include "engine/audio/AudioSystem.h"
#include "engine/prefs/Prefs.h"

namespace game {

namespace {
void Mute(engine::AudioBus bus, bool muted) {
    // With no current audio system nothing is muted, but the stored switch remains for a later
    // Apply.
    if (engine::AudioSystem* audio = engine::AudioSystem::Current()) {
        audio->SetBusMuted(bus, muted);
    }
}
} // namespace

bool SoundSettings::IsSoundOn() {
    return engine::Prefs::GetInt(SOUND_STATUS, 1) != 0;
}

bool SoundSettings::IsMusicOn() {
    return engine::Prefs::GetInt(MUSIC_STATUS, 1) != 0;
}

void SoundSettings::SetSoundOn(bool on) {
    engine::Prefs::SetInt(SOUND_STATUS, on ? 1 : 0);
    Mute(engine::AudioBus::Effects, !on);
}

void SoundSettings::SetMusicOn(bool on) {
    engine::Prefs::SetInt(MUSIC_STATUS, on ? 1 : 0);
    Mute(engine::AudioBus::Music, !on);
}

void SoundSettings::Apply() {
    Mute(engine::AudioBus::Effects, !IsSoundOn());
    Mute(engine::AudioBus::Music, !IsMusicOn());
}

} // namespace game

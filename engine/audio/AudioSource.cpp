/*
 * Starts and stops one voice for a component and tracks playback by game time. Play records the
 * start time and sets _playing even when no voice was obtained, and IsPlaying works from those two
 * values and the clip's length, never asking the backend. Enabling may call Play, and disabling
 * always calls Stop.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioSystem.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {

CLEARWAY_REGISTER(AudioSource);

namespace {
const bool s_busRegistered = [] {
    RegisterEnum<AudioBus>("AudioBus", {{"Effects", 0}, {"Music", 1}});
    return true;
}();

float Clamp01(float v) {
    // The finite test comes first because clamping does not remove NaN; infinity also becomes 0,
    // not 1.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
} // namespace

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.Field("_clip", &AudioSource::_clip);
    t.Field("_volume", &AudioSource::_volume).Range(0, 1);
    t.Field("_loop", &AudioSource::_loop);
    t.Field("_playOnAwake", &AudioSource::_playOnAwake);
    t.Field("_spatialBlend", &AudioSource::_spatialBlend).Range(0, 1);
    t.Field("_bus", &AudioSource::_bus);
    t.Field("_interface", &AudioSource::_interface);
}

void AudioSource::Play() {
    if (!_clip) {
        Log::Warning("AudioSource on '" + Name() + "': Play without a clip");
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource on '" + Name() + "': cannot play while inactive or disabled");
        return;
    }
    AudioSystem* audio = AudioSystem::Current();
    // The old voice is stopped before its id is overwritten; otherwise a looping sound would go on
    // with this source no longer able to stop it.
    if (audio && _voice != 0) {
        audio->StopVoice(_voice);
    }
    _voice = audio ? audio->StartSource(*this) : 0;
    _playing = true;
    _startTime = Time::GameTime();
}

void AudioSource::Stop() {
    if (_voice != 0) {
        if (AudioSystem* audio = AudioSystem::Current()) {
            audio->StopVoice(_voice);
        }
    }
    _voice = 0;
    _playing = false;
}

bool AudioSource::IsPlaying() const {
    const AudioClip* clip = _clip.Get();
    if (!_playing || !clip) {
        return false;
    }
    // A 2 second clip started at 10.0 still plays at 11.9 but not at 12.0.
    return _loop || Time::GameTime() - _startTime < clip->Length();
}

void AudioSource::SetVolume(float volume) {
    _volume = Clamp01(volume);
    // The IsPlaying test skips a voice whose clip has already run out in game time.
    if (_voice != 0 && IsPlaying()) {
        if (AudioSystem* audio = AudioSystem::Current()) {
            audio->ApplySourceVolume(*this);
        }
    }
}

void AudioSource::SetSpatialBlend(float blend) {
    _spatialBlend = Clamp01(blend);
}

void AudioSource::OnEnable() {
    if (_playOnAwake) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

} // namespace engine

/*
 * Keeps the running state of the world's sound on top of a backend that makes it: the music theme
 * and the one fading out, the voice on the interface channel, the playing sources and the
 * listeners. One-shots, sources and new themes go through Start, which traces the sound and then
 * hands it to the backend. Voice 0 means "no voice" throughout, so code that keeps a voice tests
 * for 0 before using it. Mute and pause flags are stored first and then applied to voices already
 * sounding. OnAfterLateTick does the work of each frame: it steps the music fades, places the
 * listener, and drops or moves sources.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/trace/Trace.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : _backend(backend ? std::move(backend) : std::make_unique<SilentAudioBackend>()) {}

AudioSystem::~AudioSystem() = default;

AudioSystem* AudioSystem::Current() {
    World* world = World::Current();
    return world ? world->GetSubsystem<AudioSystem>() : nullptr;
}

// Voice ids belong to the backend that gave them out, so each id kept here is cleared or replaced
// once the new backend is in place; an old id could name an unrelated voice there. A theme that
// was fading out is dropped rather than restarted.
void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    _backend = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    _interfaceVoice = 0;
    _interfaceSource.Reset();
    _fadingMusic = Theme{};
    if (AudioClip* theme = _music.clip.Get()) {
        // The new device takes the theme up where the game stands: playing, at its level.
        VoicePlayback playback;
        playback.loop = true;
        playback.wide = true;
        // Starts silent because ApplyMusicVolume, called next, sets the real volume from the fade
        // level and the bus mute. This path bypasses Start, so the theme is not traced a second
        // time.
        playback.volume = 0.0f;
        _music.voice = _backend->Play(*theme, playback);
        ApplyMusicVolume(_music);
    }
    // The sources stay in the list, but voice 0 makes later volume and position updates skip them.
    for (auto& ref : _playingSources) {
        if (AudioSource* source = ref.Get()) {
            source->_voice = 0;
        }
    }
    // The new backend has not been told of a pause already in force, and ApplyPause would see no
    // change and do nothing.
    if (_backendPaused) {
        _backend->PauseAll(_focusLost);
    }
}

namespace {
// The finite test comes first because std::clamp would pass NaN through. Infinity also becomes 0
// rather than MAX_VOLUME.
float ClampVolume(float volume) {
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, MAX_VOLUME) : 0.0f;
}
} // namespace

// A muted start is traced with the volume it was given, then played at 0 from a copy. The voice
// still exists, so unmuting needs just a SetVolume.
VoiceId AudioSystem::Start(const AudioClip& clip, const VoicePlayback& playback, const Object* sender,
                           bool muted) {
    Trace::Write("sound", [&](TraceRecord& r) {
        r.Set("clip", clip.AssetName());
        r.Set("position", playback.position);
        r.Set("volume", playback.volume);
        r.Set("channel", playback.interface ? "interface" : "world");
        r.Set("loop", playback.loop);
        if (playback.pan != 0.0f) {
            r.Set("pan", playback.pan);
        }
        if (muted) {
            r.Set("muted", true);
        }
        if (sender) {
            Trace::SetSender(r, sender);
        }
    });
    if (!muted) {
        return _backend->Play(clip, playback);
    }
    VoicePlayback silent = playback;
    silent.volume = 0.0f;
    return _backend->Play(clip, silent);
}

VoiceId AudioSystem::PlayClipAtPoint(const AudioClip& clip, const glm::vec3& position, float volume) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
        Log::Warning("Audio: one-shot '" + clip.AssetName() + "' refused: its position is not finite");
        return 0;
    }
    if (BusMuted(AudioBus::Effects)) {
        return 0;
    }
    VoicePlayback playback;
    playback.volume = ClampVolume(volume);
    playback.position = position;
    playback.spatialBlend = 1.0f;
    return Start(clip, playback, nullptr, false);
}

VoiceId AudioSystem::PlayInterface(const AudioClip& clip, float volume, float pan) {
    if (BusMuted(AudioBus::Effects)) {
        return 0;
    }
    StopInterface();
    VoicePlayback playback;
    playback.volume = ClampVolume(volume);
    playback.interface = true;
    playback.pan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    _interfaceVoice = Start(clip, playback, nullptr, false);
    return _interfaceVoice;
}

// The source may have moved on to another voice since it took the channel, so its state is cleared
// only if it still holds this one.
void AudioSystem::StopInterface() {
    if (_interfaceVoice == 0) {
        return;
    }
    _backend->Stop(_interfaceVoice);
    if (AudioSource* source = _interfaceSource.Get(); source && source->_voice == _interfaceVoice) {
        source->_playing = false;
        source->_voice = 0;
    }
    _interfaceVoice = 0;
    _interfaceSource.Reset();
}

void AudioSystem::SetPaused(bool paused) {
    _paused = paused;
    ApplyPause();
}

void AudioSystem::SetFocusLost(bool lost) {
    _focusLost = lost;
    ApplyPause();
}

// Calls the backend only when the combined state changes. If the game is paused, focus is lost and
// the game is then unpaused, hold stays true and nothing resumes until focus returns.
void AudioSystem::ApplyPause() {
    bool hold = _paused || _focusLost;
    if (hold == _backendPaused) {
        return;
    }
    _backendPaused = hold;
    if (hold) {
        // The game's pause leaves the interface channel's one-shot (the pause button's own click)
        // playing; a held interface sound (a wheel's loop) and a lost focus hold everything.
        _backend->PauseAll(_focusLost || _interfaceSource.Get() != nullptr);
    } else {
        _backend->ResumeAll();
    }
}

void AudioSystem::SetBusMuted(AudioBus bus, bool muted) {
    int index = static_cast<int>(bus);
    // The index is checked before it reaches the two-element array, as an enum can carry a value
    // outside its enumerators.
    if (index < 0 || index > 1 || _busMuted[index] == muted) {
        return;
    }
    // Must be stored before the volumes are applied below, since they read it back through
    // BusMuted.
    _busMuted[index] = muted;
    if (muted && bus == AudioBus::Effects && _interfaceVoice != 0 && !_interfaceSource) {
        _backend->Stop(_interfaceVoice); // a one-shot; an interface source only falls silent
        _interfaceVoice = 0;
    }
    if (bus == AudioBus::Music) {
        ApplyMusicVolume(_music);
        ApplyMusicVolume(_fadingMusic);
    }
    for (auto& ref : _playingSources) {
        AudioSource* source = ref.Get();
        if (source && source->_bus == bus && source->_voice != 0 && source->IsPlaying()) {
            ApplySourceVolume(*source);
        }
    }
}

void AudioSystem::ApplySourceVolume(AudioSource& source) {
    if (source._voice != 0) {
        _backend->SetVolume(source._voice, BusMuted(source._bus) ? 0.0f : source._volume);
    }
}

// Returns the voice without writing it to the source. A source with no clip returns 0 before
// anything changes, so the interface channel keeps its sound.
VoiceId AudioSystem::StartSource(AudioSource& source) {
    AudioClip* clip = source._clip.Get();
    if (!clip) {
        return 0;
    }
    VoicePlayback playback;
    playback.volume = source._volume;
    playback.loop = source._loop;
    playback.position = source.GetTransform().Position();
    playback.spatialBlend = source._interface ? 0.0f : source._spatialBlend;
    playback.interface = source._interface;
    // Has to run before the new voice is recorded, because StopInterface clears both channel
    // fields. If this same source held the channel, its old sound is stopped too.
    if (source._interface) {
        StopInterface();
    }
    VoiceId voice = Start(*clip, playback, &source, BusMuted(source._bus));
    if (source._interface) {
        _interfaceVoice = voice;
        _interfaceSource.Reset(&source);
    }
    // A source restarted while still listed must not be added twice.
    bool known = std::any_of(_playingSources.begin(), _playingSources.end(),
                             [&](const Ref<AudioSource>& r) { return r.Get() == &source; });
    if (!known) {
        _playingSources.emplace_back(&source);
    }
    return voice;
}

void AudioSystem::StopVoice(VoiceId voice) {
    if (voice != 0) {
        _backend->Stop(voice);
    }
}

void AudioSystem::AddListener(AudioListener& listener) {
    // Removing first keeps a listener from being listed twice and moves one added again to the
    // end, where it becomes the one in use.
    RemoveListener(listener);
    _listeners.emplace_back(&listener);
}

void AudioSystem::RemoveListener(AudioListener& listener) {
    std::erase_if(_listeners, [&](const Ref<AudioListener>& r) { return !r || r.Get() == &listener; });
}

void AudioSystem::PlayMusic(const AudioClip& clip, float volume, const Object* sender) {
    const AudioClip* current = _music.clip.Get();
    // A level load brings its own copy of the music's source but the same clip asset: the theme
    // goes on where it is.
    if (current && (current == &clip || current->AssetName() == clip.AssetName())) {
        // Turns a fade begun by StopMusic around from its present level, without restarting the
        // clip.
        _music.target = 1.0f;
        return;
    }
    // There is room for one outgoing theme. If a third is asked for during a cross-fade, the
    // oldest is cut off here, since overwriting its entry would lose the voice id needed to stop
    // it.
    if (_fadingMusic.voice != 0) {
        _backend->Stop(_fadingMusic.voice);
    }
    // The level is copied along, so a theme replaced at level 0.4 fades out from 0.4 without a
    // jump.
    _fadingMusic = _music;
    _fadingMusic.target = 0.0f;
    VoicePlayback playback;
    playback.volume = ClampVolume(volume);
    playback.loop = true;
    playback.wide = true;
    bool first = current == nullptr;
    _music = Theme{};
    _music.clip.Reset(const_cast<AudioClip*>(&clip));
    _music.volume = playback.volume;
    // The game's first theme starts at full level; a later one fades in over the old.
    _music.level = first ? 1.0f : 0.0f;
    _music.target = 1.0f;
    bool muted = BusMuted(AudioBus::Music);
    VoicePlayback start = playback;
    start.volume = muted ? 0.0f : playback.volume * _music.level;
    _music.voice = Start(clip, start, sender, muted);
}

void AudioSystem::StopMusic() {
    // The clip stays set until StepMusic finishes the fade, so Music() still returns it meanwhile.
    _music.target = 0.0f;
}

void AudioSystem::ApplyMusicVolume(Theme& music) {
    if (music.voice != 0) {
        _backend->SetVolume(music.voice, BusMuted(AudioBus::Music) ? 0.0f : music.volume * music.level);
    }
}

// Moves both themes linearly towards their targets: a tick of 0.15 s over the 1.5 s fade is a step
// of 0.1. Levels go on moving while the bus is muted, so unmuting picks the fade up where it has
// got to.
void AudioSystem::StepMusic(double deltaTime) {
    float step = static_cast<float>(std::max(deltaTime, 0.0) / MUSIC_CROSSFADE_SECONDS);
    for (Theme* m : {&_music, &_fadingMusic}) {
        if (m->voice != 0 && !m->clip) {
            _backend->Stop(m->voice); // its asset went away
            *m = Theme{};
        }
        // Exact comparison works because the min and max below land on the target itself.
        if (m->voice == 0 || m->level == m->target) {
            continue;
        }
        m->level = m->level < m->target ? std::min(m->target, m->level + step)
                                        : std::max(m->target, m->level - step);
        ApplyMusicVolume(*m);
        if (m->level <= 0.0f && m->target <= 0.0f) {
            _backend->Stop(m->voice);
            *m = Theme{};
        }
    }
}

void AudioSystem::OnAfterLateTick(double deltaTime) {
    StepMusic(deltaTime);
    // Dead references go first so that back() below can be dereferenced.
    std::erase_if(_listeners, [](const Ref<AudioListener>& r) { return !r; });
    if (!_listeners.empty()) {
        const Transform& t = _listeners.back()->GetTransform();
        _backend->SetListener(t.Position(), t.Rotation());
    }
    // Sources that finished, stopped or were destroyed leave the list; the rest follow their object.
    std::erase_if(_playingSources, [this](const Ref<AudioSource>& ref) {
        AudioSource* source = ref.Get();
        if (!source) {
            return true;
        }
        if (!source->IsPlaying()) {
            source->_playing = false;
            source->_voice = 0;
            return true;
        }
        if (source->_spatialBlend > 0.0f && source->_voice != 0) {
            _backend->SetPosition(source->_voice, source->GetTransform().Position());
        }
        return false;
    });
}

} // namespace engine

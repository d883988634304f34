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

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    _backend = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    _interfaceVoice = 0;
    for (auto& ref : _playingSources) {
        if (AudioSource* source = ref.Get()) {
            source->_voice = 0;
        }
    }
    if (_paused) {
        _backend->PauseAll();
    }
}

VoiceId AudioSystem::Start(const AudioClip& clip, const VoicePlayback& playback, const Object* sender) {
    Trace::Write("sound", [&](TraceRecord& r) {
        r.Set("clip", clip.AssetName());
        r.Set("position", playback.position);
        r.Set("volume", playback.volume);
        r.Set("channel", playback.interface ? "interface" : "world");
        if (sender) {
            Trace::SetSender(r, sender);
        }
    });
    return _backend->Play(clip, playback);
}

VoiceId AudioSystem::PlayClipAtPoint(const AudioClip& clip, const glm::vec3& position, float volume) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) {
        Log::Warning("Audio: one-shot '" + clip.AssetName() + "' refused: its position is not finite");
        return 0;
    }
    VoicePlayback playback;
    playback.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    playback.position = position;
    playback.spatialBlend = 1.0f;
    return Start(clip, playback, nullptr);
}

VoiceId AudioSystem::PlayInterface(const AudioClip& clip, float volume) {
    if (_interfaceVoice != 0) {
        _backend->Stop(_interfaceVoice);
    }
    VoicePlayback playback;
    playback.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    playback.interface = true;
    _interfaceVoice = Start(clip, playback, nullptr);
    return _interfaceVoice;
}

void AudioSystem::SetPaused(bool paused) {
    if (paused == _paused) {
        return;
    }
    _paused = paused;
    if (paused) {
        _backend->PauseAll();
    } else {
        _backend->ResumeAll();
    }
}

VoiceId AudioSystem::StartSource(AudioSource& source) {
    AudioClip* clip = source._clip.Get();
    if (!clip) {
        return 0;
    }
    VoicePlayback playback;
    playback.volume = source._volume;
    playback.loop = source._loop;
    playback.position = source.GetTransform().Position();
    playback.spatialBlend = source._spatialBlend;
    VoiceId voice = Start(*clip, playback, &source);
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
    RemoveListener(listener);
    _listeners.emplace_back(&listener);
}

void AudioSystem::RemoveListener(AudioListener& listener) {
    std::erase_if(_listeners, [&](const Ref<AudioListener>& r) { return !r || r.Get() == &listener; });
}

void AudioSystem::OnAfterLateTick(double) {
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

/*
 * Plays clips through a fixed pool of OpenAL sources. Play finds or fills the clip's buffer, picks
 * a source and returns a voice id; the other calls turn that id back into a source and ignore it
 * once the sound has ended. OpenAL's own listener is never moved: the listener's pose is stored
 * here, and positions are converted to listener space before they are set. The pause flags are
 * stored too, so a sound started during a pause is held until ResumeAll.
 */
#include "engine/platform/web/OpenAlAudioBackend.h"

#include "engine/audio/AudioClip.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// A clip's uploaded samples, found again by the clip's address. A name of 0 means nothing has been
// uploaded yet.
struct Buffer {
    const AudioClip* clip = nullptr;
    const float* samples = nullptr; // with the count, tells a new clip at a reused address apart
    size_t count = 0;
    ALuint name = 0;
};

// A sound that ends by itself leaves its voice id here until the source is reused, so a nonzero id
// does not prove that it is still playing.
struct Source {
    ALuint name = 0;
    VoiceId voice = 0;
    bool positional = false;
    glm::vec3 position{0.0f};
};

} // namespace

struct OpenAlAudioBackend::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::array<Source, SOURCES> sources{};
    std::vector<Buffer> buffers;
    // Starts at 1 because 0 is what Play returns when nothing was started.
    VoiceId nextVoice = 1;
    glm::vec3 listenerPosition{0.0f};
    glm::quat listenerRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool paused = false;
    bool interfacePaused = false; ///< the focus is lost: the interface channel holds too

    // A paused source counts as playing, so Play does not take it for another sound and its voice
    // can still be changed or stopped.
    bool Playing(const Source& s) const {
        ALint state = AL_STOPPED;
        alGetSourcei(s.name, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING || state == AL_PAUSED;
    }
    // Returns null for 0, for an id whose source was reused and for a sound that has ended. Before
    // Open no source holds an id, so no OpenAL call is made then.
    Source* Find(VoiceId voice) {
        if (voice == 0) {
            return nullptr;
        }
        for (Source& s : sources) {
            if (s.voice == voice) {
                return Playing(s) ? &s : nullptr;
            }
        }
        return nullptr;
    }
    void Place(const Source& s) {
        if (!s.positional) {
            // Sources are relative to the listener, so the origin means centred and at full gain.
            alSource3f(s.name, AL_POSITION, 0.0f, 0.0f, 0.0f);
            return;
        }
        // Listener space, then from the game's left-handed +Z-ahead axes to OpenAL's -Z ahead.
        glm::vec3 local = glm::inverse(listenerRotation) * (s.position - listenerPosition);
        // A position that is not finite is played as if at the listener.
        if (!std::isfinite(local.x) || !std::isfinite(local.y) || !std::isfinite(local.z)) {
            local = glm::vec3(0.0f);
        }
        // With the listener unturned at the origin, a sound at (1, 0, 5) becomes (1, 0, -5): still
        // to the right and ahead.
        alSource3f(s.name, AL_POSITION, local.x, local.y, -local.z);
    }
};

OpenAlAudioBackend::OpenAlAudioBackend() : _impl(std::make_unique<Impl>()) {}

OpenAlAudioBackend::~OpenAlAudioBackend() {
    if (!_impl->context) {
        return;
    }
    // Sources go first, because OpenAL refuses to delete a buffer that is still attached to one.
    for (Source& s : _impl->sources) {
        alSourceStop(s.name);
        alDeleteSources(1, &s.name);
    }
    for (Buffer& b : _impl->buffers) {
        alDeleteBuffers(1, &b.name);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(_impl->context);
    alcCloseDevice(_impl->device);
}

bool OpenAlAudioBackend::Open(std::string& error) {
    _impl->device = alcOpenDevice(nullptr);
    if (!_impl->device) {
        error = "no sound device could be opened";
        return false;
    }
    _impl->context = alcCreateContext(_impl->device, nullptr);
    if (!_impl->context || !alcMakeContextCurrent(_impl->context)) {
        error = "the sound device would not start";
        if (_impl->context) {
            alcDestroyContext(_impl->context);
        }
        alcCloseDevice(_impl->device);
        // Clearing both pointers makes the destructor and Play treat the backend as never opened.
        _impl->context = nullptr;
        _impl->device = nullptr;
        return false;
    }
    // Gain falls in a straight line from 1 at distance 1 to 0 at MAX_DISTANCE. At 30.5 it is 1 -
    // 29.5 / 59 = 0.5.
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    for (Source& s : _impl->sources) {
        alGenSources(1, &s.name);
        alSourcei(s.name, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(s.name, AL_REFERENCE_DISTANCE, 1.0f);
        alSourcef(s.name, AL_MAX_DISTANCE, MAX_DISTANCE);
        alSourcef(s.name, AL_ROLLOFF_FACTOR, 1.0f);
    }
    // Room to start with, not a limit.
    _impl->buffers.reserve(64);
    return true;
}

VoiceId OpenAlAudioBackend::Play(const AudioClip& clip, const VoicePlayback& playback) {
    if (!_impl->context || clip.Samples().empty()) {
        return 0;
    }
    Buffer* buffer = nullptr;
    for (Buffer& b : _impl->buffers) {
        if (b.clip == &clip) {
            if (b.samples != clip.Samples().data() || b.count != clip.Samples().size()) {
                alDeleteBuffers(1, &b.name);
                b = Buffer{};
                b.clip = &clip;
            }
            buffer = &b;
            break;
        }
    }
    if (!buffer) {
        buffer = &_impl->buffers.emplace_back();
        buffer->clip = &clip;
    }
    // True for a new entry and for one just reset above, so both are filled here; later plays of
    // the same clip skip the conversion.
    if (buffer->name == 0) {
        std::vector<int16_t> pcm = clip.ToPcm16();
        alGenBuffers(1, &buffer->name);
        alBufferData(buffer->name, AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip.SampleRate());
        buffer->samples = clip.Samples().data();
        buffer->count = clip.Samples().size();
    }

    // The interface voice always uses the first source; the others take any free one.
    Source* source = nullptr;
    if (playback.interface) {
        source = &_impl->sources[0];
        alSourceStop(source->name);
    } else {
        // Starts at 1 to leave the interface source alone. When the other 23 are busy the new
        // sound is dropped with a 0, and no running sound is cut off.
        for (size_t i = 1; i < _impl->sources.size(); ++i) {
            if (!_impl->Playing(_impl->sources[i])) {
                source = &_impl->sources[i];
                break;
            }
        }
        if (!source) {
            return 0;
        }
    }
    // A new id for each play, so an older id for this source no longer matches and cannot affect
    // the new sound.
    source->voice = _impl->nextVoice++;
    // A source is either placed or centred, with no mix of the two: a blend of 0.5 is placed, 0.49
    // is centred.
    source->positional = !playback.interface && playback.spatialBlend >= 0.5f;
    source->position = playback.position;
    alSourcei(source->name, AL_BUFFER, static_cast<ALint>(buffer->name));
    alSourcei(source->name, AL_LOOPING, playback.loop ? AL_TRUE : AL_FALSE);
    alSourcef(source->name, AL_GAIN, std::clamp(playback.volume, 0.0f, 1.0f));
    _impl->Place(*source);
    alSourcePlay(source->name);
    // Started first and then paused, since OpenAL ignores a pause on a source that is not playing,
    // and ResumeAll restarts only paused ones.
    if (_impl->paused && (!playback.interface || _impl->interfacePaused)) {
        alSourcePause(source->name);
    }
    return source->voice;
}

void OpenAlAudioBackend::Stop(VoiceId voice) {
    if (Source* s = _impl->Find(voice)) {
        alSourceStop(s->name);
        s->voice = 0;
    }
}

void OpenAlAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (Source* s = _impl->Find(voice)) {
        alSourcef(s->name, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
    }
}

void OpenAlAudioBackend::SetPosition(VoiceId voice, const glm::vec3& position) {
    // A centred voice ignores position changes.
    if (Source* s = _impl->Find(voice); s && s->positional) {
        s->position = position;
        _impl->Place(*s);
    }
}

void OpenAlAudioBackend::SetListener(const glm::vec3& position, const glm::quat& rotation) {
    _impl->listenerPosition = position;
    _impl->listenerRotation = rotation;
    if (!_impl->context) {
        return;
    }
    // Positions are stored relative to the listener, so every placed sound still playing must be
    // converted again when the listener moves or turns.
    for (Source& s : _impl->sources) {
        if (s.positional && s.voice != 0 && _impl->Playing(s)) {
            _impl->Place(s);
        }
    }
}

void OpenAlAudioBackend::PauseAll(bool interfaceToo) {
    _impl->paused = true;
    _impl->interfacePaused = interfaceToo;
    // Index 0 is the interface source, so starting at 1 lets interface sounds carry on.
    for (size_t i = interfaceToo ? 0 : 1; i < _impl->sources.size(); ++i) {
        Source& s = _impl->sources[i];
        if (s.voice != 0 && _impl->Playing(s)) {
            alSourcePause(s.name);
        }
    }
}

void OpenAlAudioBackend::ResumeAll() {
    _impl->paused = false;
    for (Source& s : _impl->sources) {
        if (s.voice == 0) {
            continue;
        }
        ALint state = AL_STOPPED;
        alGetSourcei(s.name, AL_SOURCE_STATE, &state);
        // Playing a stopped source would start it again from the beginning, so sounds that have
        // ended are left alone.
        if (state == AL_PAUSED) {
            alSourcePlay(s.name);
        }
    }
}

} // namespace engine

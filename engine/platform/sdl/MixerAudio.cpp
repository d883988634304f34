#include "engine/platform/sdl/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fmt/core.h>

namespace engine {

namespace {
/// The right side's delay line of a wide channel.
struct WidthState {
    Sint16 delayed[MixerAudio::WIDE_DELAY_FRAMES] = {};
    int at = 0;
    bool on = false;
};
} // namespace

struct MixerAudio::Impl {
    struct Channel {
        uint32_t voice = 0;
        bool positional = false;
        glm::vec3 position{0.0f};
        float pan = 0.0f;
    };
    /// The right side's delay line of each channel (kept for the mixer's lifetime: a play allocates
    /// nothing).
    WidthState width[CHANNELS];
    Channel channels[CHANNELS];
    uint32_t nextVoice = 1;
    /// Extra gain of a channel asked to play louder than its clip (1 = none).
    float gain[CHANNELS] = {};
    bool deviceIsS16 = false;
    glm::vec3 listenerPosition{0.0f};
    glm::quat listenerRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool audioInitialised = false;
};

namespace {

/// Lifts a channel above its clip's level (an effect runs on the channel's own samples, before
/// they are mixed), saturating instead of wrapping.
void GainEffect(int, void* stream, int length, void* userData) {
    float gain = *static_cast<float*>(userData);
    auto* samples = static_cast<Sint16*>(stream);
    for (int i = 0; i < length / 2; ++i) {
        samples[i] = static_cast<Sint16>(std::clamp(std::lround(samples[i] * gain), -32768L, 32767L));
    }
}

/// Delays the right side of a channel's stereo samples (S16) by WIDE_DELAY_FRAMES.
void WidenEffect(int, void* stream, int length, void* userData) {
    auto* w = static_cast<WidthState*>(userData);
    auto* samples = static_cast<Sint16*>(stream);
    for (int i = 0; i + 1 < length / 2; i += 2) {
        Sint16 right = samples[i + 1];
        samples[i + 1] = w->delayed[w->at];
        w->delayed[w->at] = right;
        w->at = (w->at + 1) % MixerAudio::WIDE_DELAY_FRAMES;
    }
}

} // namespace

MixerAudio::MixerAudio() : _impl(std::make_unique<Impl>()) {}

MixerAudio::~MixerAudio() {
    Close();
}

bool MixerAudio::Open(std::string& error) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = fmt::format("no audio device ({})", SDL_GetError());
        return false;
    }
    _impl->audioInitialised = true;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, DEVICE_BUFFER_FRAMES) != 0) {
        error = fmt::format("cannot open the audio device ({})", Mix_GetError());
        Close();
        return false;
    }
    Mix_AllocateChannels(CHANNELS);
    Mix_ReserveChannels(1); // channel 0: the interface channel, never picked for one-shots
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    _impl->deviceIsS16 = Mix_QuerySpec(&frequency, &format, &channels) != 0 && format == AUDIO_S16SYS;
    _open = true;
    return true;
}

void MixerAudio::Close() {
    if (_open) {
        Mix_HaltChannel(-1);
        for (auto& [key, chunk] : _chunks) {
            Mix_FreeChunk(static_cast<Mix_Chunk*>(chunk));
        }
        _chunks.clear();
        Mix_CloseAudio();
        _open = false;
    }
    if (_impl->audioInitialised) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        _impl->audioInitialised = false;
    }
    for (auto& c : _impl->channels) {
        c = Impl::Channel{};
    }
}

std::vector<uint8_t> MixerAudio::MakeWav(std::span<const float> samples, int sampleRate) {
    sampleRate = std::max(sampleRate, 1);
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> wav(44 + dataBytes);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            wav[at + i] = static_cast<uint8_t>(v >> (8 * i));
        }
    };
    auto put16 = [&](size_t at, uint16_t v) {
        wav[at] = static_cast<uint8_t>(v);
        wav[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    std::memcpy(&wav[0], "RIFF", 4);
    put32(4, 36 + dataBytes);
    std::memcpy(&wav[8], "WAVEfmt ", 8);
    put32(16, 16); // fmt chunk size
    put16(20, 1);  // PCM
    put16(22, 1);  // mono
    put32(24, static_cast<uint32_t>(sampleRate));
    put32(28, static_cast<uint32_t>(sampleRate) * 2);
    put16(32, 2);  // block align
    put16(34, 16); // bits per sample
    std::memcpy(&wav[36], "data", 4);
    put32(40, dataBytes);
    for (size_t i = 0; i < samples.size(); ++i) {
        float s = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        put16(44 + i * 2, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.0f))));
    }
    return wav;
}

void MixerAudio::Spatialize(const glm::vec3& point, const glm::vec3& listener, const glm::quat& rotation,
                            int16_t& angle, uint8_t& distance) {
    glm::vec3 local = glm::inverse(rotation) * (point - listener);
    float d = glm::length(local);
    if (!std::isfinite(d)) {
        angle = 0;
        distance = 0;
        return;
    }
    // Left-handed, +Z ahead, +X right: the angle turns clockwise seen from above, as the mixer's.
    float degrees =
        (std::abs(local.x) + std::abs(local.z) > 1e-6f) ? glm::degrees(std::atan2(local.x, local.z)) : 0.0f;
    int a = static_cast<int>(std::lround(degrees));
    angle = static_cast<int16_t>((a % 360 + 360) % 360);
    distance = static_cast<uint8_t>(std::clamp(d / MAX_DISTANCE * 255.0f, 0.0f, 255.0f));
}

float MixerAudio::ScreenPan(const glm::vec3& point, const glm::vec3& listener, const glm::quat& rotation) {
    glm::vec3 local = glm::inverse(rotation) * (point - listener);
    if (!std::isfinite(local.x) || !std::isfinite(local.z)) {
        return 0.0f;
    }
    // tan(30°): the half-width of a 60° view at one unit ahead.
    constexpr float HALF_WIDTH = 0.57735f;
    float ahead = std::max(local.z, 0.0f) + 0.5f; // near and behind: the side alone decides
    return std::clamp(local.x / (ahead * HALF_WIDTH), -1.0f, 1.0f);
}

void MixerAudio::PanGains(float pan, uint8_t& left, uint8_t& right) {
    pan = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    // Constant power, normalised so that the centre plays unchanged and a side is lifted by up to
    // 3 dB rather than the other cut to silence: a sound at the edge is still heard in both ears.
    double angle = (pan + 1.0) * 0.25 * 3.14159265358979;
    double l = std::cos(angle) * std::sqrt(2.0);
    double r = std::sin(angle) * std::sqrt(2.0);
    double loudest = std::max(l, r);
    left = static_cast<uint8_t>(std::lround(std::clamp(0.35 + 0.65 * l / loudest, 0.0, 1.0) * 255.0));
    right = static_cast<uint8_t>(std::lround(std::clamp(0.35 + 0.65 * r / loudest, 0.0, 1.0) * 255.0));
}

void MixerAudio::ApplyVolume(int channel, float volume) {
    volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, MAX_VOLUME) : 0.0f;
    Mix_Volume(channel, static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME)));
    // The mixer may or may not drop effects when a sound ends: start from none every time.
    Mix_UnregisterEffect(channel, GainEffect);
    _impl->gain[channel] = _impl->deviceIsS16 ? std::max(volume, 1.0f) : 1.0f;
    if (_impl->gain[channel] > 1.0f) {
        Mix_RegisterEffect(channel, GainEffect, nullptr, &_impl->gain[channel]);
    }
}

void MixerAudio::ApplyWidth(int channel, bool wide) {
    // Unregistering waits for the mixer's callback, so the delay line can be cleared after it.
    Mix_UnregisterEffect(channel, WidenEffect);
    WidthState& w = _impl->width[channel];
    w.on = wide && _impl->deviceIsS16;
    if (w.on) {
        std::fill(std::begin(w.delayed), std::end(w.delayed), Sint16{0});
        w.at = 0;
        Mix_RegisterEffect(channel, WidenEffect, nullptr, &w);
    }
}

void MixerAudio::ApplyPosition(int channel) {
    const Impl::Channel& c = _impl->channels[channel];
    uint8_t left = 255;
    uint8_t right = 255;
    uint8_t distance = 0;
    float pan = c.pan;
    if (c.positional) {
        int16_t angle = 0;
        Spatialize(c.position, _impl->listenerPosition, _impl->listenerRotation, angle, distance);
        // Panned by where the sound is on the screen: the mixer's own angle places a sound a few
        // degrees off the view's axis (most of a level) almost in the middle.
        pan = ScreenPan(c.position, _impl->listenerPosition, _impl->listenerRotation);
    }
    PanGains(pan, left, right);
    // Both calls clear their effect at the neutral value (255/255, 0), so nothing a previous sound
    // left on the channel carries over.
    Mix_SetPanning(channel, left, right);
    Mix_SetDistance(channel, distance);
}

uint32_t MixerAudio::Play(const void* clipKey, std::span<const float> samples, int sampleRate,
                          const MixerPlayback& playback) {
    if (!_open || samples.empty()) {
        return 0;
    }
    Mix_Chunk* chunk = nullptr;
    for (auto& [key, c] : _chunks) {
        if (key == clipKey) {
            chunk = static_cast<Mix_Chunk*>(c);
            break;
        }
    }
    if (!chunk) {
        std::vector<uint8_t> wav = MakeWav(samples, sampleRate);
        // The mixer converts the WAV to the device format and keeps its own copy.
        chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
        if (!chunk) {
            return 0;
        }
        _chunks.emplace_back(clipKey, chunk);
    }
    int channel = -1;
    if (playback.interface) {
        channel = INTERFACE_CHANNEL;
    } else {
        for (int i = 1; i < CHANNELS; ++i) {
            if (!Mix_Playing(i)) {
                channel = i;
                break;
            }
        }
        if (channel < 0) {
            return 0; // every channel busy: a one-shot more or less is not heard in the din
        }
    }
    Impl::Channel& c = _impl->channels[channel];
    c.voice = _impl->nextVoice++;
    c.positional = playback.positional && !playback.interface;
    c.position = playback.position;
    c.pan = playback.pan;
    ApplyPosition(channel);
    ApplyVolume(channel, playback.volume);
    ApplyWidth(channel, playback.wide && !c.positional);
    if (Mix_PlayChannel(channel, chunk, playback.loop ? -1 : 0) < 0) {
        c.voice = 0;
        return 0;
    }
    return c.voice;
}

int MixerAudio::ChannelOf(uint32_t voice) const {
    if (!_open || voice == 0) {
        return -1;
    }
    for (int i = 0; i < CHANNELS; ++i) {
        if (_impl->channels[i].voice == voice) {
            return Mix_Playing(i) ? i : -1;
        }
    }
    return -1;
}

void MixerAudio::Stop(uint32_t voice) {
    if (int ch = ChannelOf(voice); ch >= 0) {
        Mix_HaltChannel(ch);
        _impl->channels[ch].voice = 0;
    }
}

void MixerAudio::SetVolume(uint32_t voice, float volume) {
    if (int ch = ChannelOf(voice); ch >= 0) {
        ApplyVolume(ch, volume);
    }
}

void MixerAudio::SetPosition(uint32_t voice, const glm::vec3& position) {
    if (int ch = ChannelOf(voice); ch >= 0 && _impl->channels[ch].positional) {
        _impl->channels[ch].position = position;
        ApplyPosition(ch);
    }
}

void MixerAudio::SetListener(const glm::vec3& position, const glm::quat& rotation) {
    _impl->listenerPosition = position;
    _impl->listenerRotation = rotation;
    if (!_open) {
        return;
    }
    for (int i = 1; i < CHANNELS; ++i) {
        if (_impl->channels[i].positional && Mix_Playing(i)) {
            ApplyPosition(i);
        }
    }
}

void MixerAudio::PauseAll(bool interfaceToo) {
    if (!_open) {
        return;
    }
    if (interfaceToo) {
        Mix_Pause(-1);
        return;
    }
    for (int i = INTERFACE_CHANNEL + 1; i < CHANNELS; ++i) {
        Mix_Pause(i);
    }
}

void MixerAudio::ResumeAll() {
    if (_open) {
        Mix_Resume(-1);
    }
}

void MixerAudio::Forget(const void* clipKey) {
    for (size_t i = 0; i < _chunks.size(); ++i) {
        if (_chunks[i].first == clipKey) {
            for (int ch = 0; ch < CHANNELS; ++ch) {
                if (Mix_GetChunk(ch) == _chunks[i].second) {
                    Mix_HaltChannel(ch);
                }
            }
            Mix_FreeChunk(static_cast<Mix_Chunk*>(_chunks[i].second));
            _chunks.erase(_chunks.begin() + static_cast<long>(i));
            return;
        }
    }
}

} // namespace engine

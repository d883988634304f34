/*
 * Turns an engine play request into the mixer's own playback settings, with the clip's address as
 * the key of the chunk cache; a positional sound is never played wide.
 */
#include "engine/platform/sdl/MixerAudioBackend.h"

#include "engine/audio/AudioClip.h"

namespace engine {

VoiceId MixerAudioBackend::Play(const AudioClip& clip, const VoicePlayback& playback) {
    MixerPlayback p;
    p.volume = playback.volume;
    p.loop = playback.loop;
    p.interface = playback.interface;
    // Half-spatial sounds are panned; the mixer has no in-between.
    p.positional = !playback.interface && playback.spatialBlend >= 0.5f;
    p.position = playback.position;
    p.pan = playback.pan;
    p.wide = playback.wide && !p.positional;
    return _mixer->Play(&clip, clip.Samples(), clip.SampleRate(), p);
}

} // namespace engine

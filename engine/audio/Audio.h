#pragma once

#include "engine/audio/AudioBackend.h"

#include <glm/glm.hpp>

namespace engine {

class AudioClip;

/// Sounds that belong to no AudioSource, played through the current world's AudioSystem. Without
/// an audio system (a world built without one) these do nothing and return 0. Volumes are clamped
/// to 0..MAX_VOLUME (NaN counts as 0); above 1 the clip is amplified.
class Audio {
public:
    /// A positional one-shot at a world point.
    static VoiceId PlayClipAtPoint(const AudioClip& clip, const glm::vec3& position, float volume = 1.0f);
    /// A sound on the interface channel (buttons, menus); it replaces the interface sound still
    /// playing, so rapid taps never pile up.
    static VoiceId PlayInterface(const AudioClip& clip, float volume = 1.0f);
    /// Pauses or resumes all sound (focus loss).
    static void SetPaused(bool paused);
};

} // namespace engine

#pragma once

namespace game {

/// The player's sound and music switches, kept in the store ("SoundStatus", "MusicStatus"; 1 = on,
/// the default; 0 = off; any other number counts as on). A stored value that is not a number reads
/// as on (the store warns) and is replaced by the next change.
class SoundSettings {
public:
    static constexpr const char* SOUND_STATUS = "SoundStatus";
    static constexpr const char* MUSIC_STATUS = "MusicStatus";

    static bool IsSoundOn();
    static bool IsMusicOn();
    /// Store a switch and apply it to the world's audio at once.
    static void SetSoundOn(bool on);
    static void SetMusicOn(bool on);
    /// Applies both stored switches to the world's audio (each level does on create).
    static void Apply();
};

} // namespace game

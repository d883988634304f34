#pragma once

#include "game/flow/LevelFailReason.h"

#include <string>
#include <vector>

namespace game {

/// How often each place failed in this sitting: a level, a cause and the object behind it. It lives
/// in memory only, so a new session starts fresh; a player stuck at one obstacle gets its help sooner
/// without the game remembering their mistakes for ever.
class FailMemory {
public:
    /// Counts one more failure of `reason` in `level`; returns how many there have been now.
    static int Note(const std::string& level, const LevelFailReason& reason);
    /// How many failures of `reason` in `level` this sitting.
    static int Count(const std::string& level, const LevelFailReason& reason);
    /// Whether some place in `level` failed at least `times` times this sitting.
    static bool RepeatedIn(const std::string& level, int times = 2);
    /// The words the fail screen showed for the last failure in `level` (what happened and the
    /// tip), kept for the start screen of the try that follows: the fade to the reload is too short
    /// to read them.
    static void NoteWords(const std::string& level, const std::string& line, const std::string& tip);
    /// Hands those words over once, when the next try of the same level starts; false (and nothing
    /// kept) when the last failure was elsewhere or there was none.
    static bool TakeWords(const std::string& level, std::string& line, std::string& tip);
    static void Forget();

private:
    struct Place {
        std::string level;
        LevelFailCause cause = LevelFailCause::None;
        std::string by;
        int count = 0;
    };
    struct Words {
        std::string level;
        std::string line;
        std::string tip;
    };
    static inline std::vector<Place> s_places;
    static inline Words s_words;
};

} // namespace game

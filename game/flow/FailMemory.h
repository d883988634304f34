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
    static void Forget();

private:
    struct Place {
        std::string level;
        LevelFailCause cause = LevelFailCause::None;
        std::string by;
        int count = 0;
    };
    static inline std::vector<Place> s_places;
};

} // namespace game

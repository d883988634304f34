#pragma once

namespace game {

/// One stay at a level: from coming to it (from the level before, the map or the boot) to finishing
/// it. A fail reloads the level and the pause panel's restart reloads it too; both stay in the same
/// visit, so a fail counts against the stars until the level is finished, and restarting after a fail
/// does not wipe it. Kept in memory only: a new session starts a new visit.
class LevelVisit {
public:
    /// A level scene came up; a different level than the visit's starts a new visit.
    static void Opened(int buildIndex);
    /// The level failed in this visit.
    static void Failed();
    /// Fails since the visit began.
    static int Fails() { return s_fails; }
    /// The visit is over (the level was finished, or the player went to the map); the next opening
    /// of any level, the same one included, starts afresh.
    static void End();

private:
    static inline int s_level = -1;
    static inline int s_fails = 0;
};

} // namespace game

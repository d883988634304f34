#pragma once

namespace game {

/// How a level is being played: as the campaign's next level, or again from the level map. A level
/// replayed from the map never moves the campaign's counters; when it ends, the map opens again.
class LevelPlay {
public:
    /// Opens the level map (build.json's "map" menu scene); false (with a warning) when the build
    /// has none.
    static bool OpenMap();
    /// Plays a level again from the map; false when that build index is not a level that is unlocked.
    static bool PlayFromMap(int buildIndex);
    /// True while the running level was started from the map.
    static bool IsMapReplay();
    /// Back to campaign play (the map replay ended, or a campaign level was opened).
    static void EndMapReplay();
    /// Ends a map replay and opens the campaign's own level (a "play on" from the map or a replay).
    static void BackToCampaign();

private:
    static inline bool s_mapReplay = false;
};

} // namespace game

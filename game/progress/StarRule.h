#pragma once

#include <array>

namespace game {

/// What a finished level earned, as the complete panel shows it. Each star stands for one thing of
/// its own, so a player who missed a coin still earns the star for not failing: star 1 for finishing,
/// star 2 for every coin of the level, star 3 for finishing without a fail since coming to the level.
struct LevelResult {
    /// Build index of the finished level (-1 before a completion).
    int buildIndex = -1;
    bool allCoins = false;
    bool noFail = false;
    /// What this run paid: the fee and the coins.
    int score = 0;
    /// The level's best stars and best score after this run was recorded.
    int bestStars = 0;
    int bestScore = 0;
    /// This run beat the stored best score (a first finish included).
    bool newBestScore = false;

    /// Whether star `i` (0..2) was earned by this run.
    bool Earned(int i) const { return i == 0 || (i == 1 && allCoins) || (i == 2 && noFail); }
    int Stars() const { return 1 + (allCoins ? 1 : 0) + (noFail ? 1 : 0); }
};

/// The rule of the stars in words, one line per star, for the complete panel and the docs.
struct StarRule {
    static constexpr std::array<const char*, 3> LINES = {"Reach the goal", "Pick up every coin",
                                                         "Finish without a fail"};
    /// The result of the level finished now in the running world: its coins (every coin of the scene
    /// picked up), the fails of this visit and what the level paid.
    static LevelResult Measure(int buildIndex, int fails, int score);
};

} // namespace game

#pragma once

#include <optional>
#include <string>

namespace game {

/// What a player has achieved on one campaign level: its best stars (0 = never finished) and best
/// score. Values come from the store checked: a value out of range or of the wrong type reads as
/// never finished, so a broken store never shows a star the player did not earn.
struct LevelRecord {
    int stars = 0;
    int bestScore = 0;
    bool Finished() const { return stars > 0; }
};

/// The per-level records of the campaign, kept in the preferences store under one key pair per
/// level scene ("LevelStars" and "LevelBestScore" followed by the scene's name, e.g.
/// LevelStarsLevel6), so a build that reorders its levels keeps each level's stars.
///
/// A stored value the game could not have written (stars outside 1..3, a negative score, a string,
/// a best score with no stars, a key for a scene this build does not have) is ignored and named in
/// one warning per key, however often it is read; the next completion of that level overwrites it.
class LevelRecords {
public:
    static constexpr int MAX_STARS = 3;
    static constexpr const char* STARS_KEY = "LevelStars";
    static constexpr const char* BEST_SCORE_KEY = "LevelBestScore";

    /// The record of the level at that build index; an empty record for a scene that is not a
    /// campaign level of this build.
    static LevelRecord Get(int buildIndex);
    /// Keeps the better of the stored and the new stars and score (each on its own). The caller
    /// saves the store durably with the rest of the completion.
    static void Record(int buildIndex, int stars, int score);
    /// Best scores are at most this (a level pays a fee and a few coins; far above any level).
    static constexpr int MAX_BEST_SCORE = 1000000;

    /// Reads every stored record once and warns about each one that is ignored, keys of scenes not
    /// in this build included (the boot calls it, so a broken store is reported at start).
    static void CheckStore();
    /// Forgets which keys were warned about (a new store: tests).
    static void ForgetWarnings();
    /// Stars over every level of the build.
    static int TotalStars();
    /// Number of campaign levels in the build (0 without a world).
    static int LevelCount();
    /// Build index of the first campaign level.
    static int FirstLevelSceneIndex();
    /// True when that build index is a campaign level of this build.
    static bool IsLevel(int buildIndex);
    /// The level the campaign plays now (the stored last-played level, or the first level when the
    /// stored one is not a level of this build).
    static int CampaignSceneIndex();
    /// A level can be played from the map once it was finished, and the campaign's own level always.
    /// The campaign has passed every level before its own, and all of them once it has wrapped, so
    /// those are open too even without stars (a store from before stars were kept has none).
    static bool IsUnlocked(int buildIndex);
    /// The scene name the keys use for that build index ("" when it is not a level).
    static std::string SceneName(int buildIndex);

private:
    /// The stored int under `key` when it lies in lo..hi; nullopt (and one warning naming the key)
    /// when it is a string or out of range, and nullopt silently when it is absent.
    static std::optional<int> ReadChecked(const std::string& key, int lo, int hi);
    static void WarnOnce(const std::string& key, const std::string& problem);
};

} // namespace game

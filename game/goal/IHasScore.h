#pragma once

namespace game {

/// What a score change was paid for, so that a level's earnings can be broken down.
enum class ScoreSource { Other, Collectable, Fee };

/// Something that keeps a score (the player); found on a collider's object or its parents.
class IHasScore {
public:
    virtual ~IHasScore() = default;
    virtual void AddScore(int value) = 0;
    /// Adds `value` paid for `source`; a keeper that does not break its score down just adds it.
    virtual void AddScoreFrom(int value, ScoreSource source) {
        (void)source;
        AddScore(value);
    }
    virtual void SubtractScore(int value) = 0;
    virtual int GetScore() const = 0;
};

} // namespace game

#pragma once

namespace game {

/// Something that keeps a score (the player); found on a collider's object or its parents.
class IHasScore {
public:
    virtual ~IHasScore() = default;
    virtual void AddScore(int value) = 0;
    virtual void SubtractScore(int value) = 0;
    virtual int GetScore() const = 0;
};

} // namespace game

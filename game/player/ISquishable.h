#pragma once

namespace game {

/// The vehicle body's squash reaction to a hard stop (brake triggers call it).
class ISquishable {
public:
    virtual ~ISquishable() = default;
    virtual void Squish() = 0;
};

} // namespace game

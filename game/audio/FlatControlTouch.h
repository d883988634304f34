#pragma once

namespace game {

/// Tells when a flat control's stream of drag events begins a new touch. The flat lever (a slider)
/// and the flat knob announce only their moves, not the finger landing on them, so a move after a
/// quiet spell counts as the touch: what their 3D twins say with OnLeverTouched and
/// OnSteeringWheelTouched.
class FlatControlTouch {
public:
    /// Game seconds without a move after which the next move is a new touch.
    static constexpr double QUIET_SECONDS = 0.25;

    /// A move at game time `now`; true when it begins a touch.
    bool Moved(double now) {
        bool begins = _last < 0.0 || now - _last > QUIET_SECONDS || now < _last;
        _last = now;
        return begins;
    }
    /// True once no move has come for QUIET_SECONDS (the finger has let go or stopped).
    bool Quiet(double now) const { return _last < 0.0 || now - _last > QUIET_SECONDS; }

private:
    double _last = -1.0;
};

} // namespace game

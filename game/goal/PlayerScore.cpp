/*
 * Keeps the player's total in memory and in the saved preferences. Creation loads it; every later
 * change is clamped to the int range and goes through Changed, which saves it and then tells
 * listeners. Amounts paid with a source also feed the level's tallies on the way to the total.
 */
#include "game/goal/PlayerScore.h"

#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "foundation/logging/DebugUtils.h"
#include "game/flow/ConstUtils.h"
#include "game/flow/GameManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace game {

namespace {
/// The total stays at the 32-bit limits instead of wrapping (it is saved as a 32-bit int).
int SaturateToInt(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
} // namespace

// A second instance is only logged as an error; it still replaces the first in s_Instance.
void PlayerScore::OnCreate() {
    if (s_Instance) {
        tools::DebugUtils::LogError("An instance of " + GetGameObject().Name() + " already exists!");
    }
    s_Instance.Reset(this);
    _score = engine::Prefs::GetInt(ConstUtils::TOTAL_SCORE, 0);
}

void PlayerScore::OnTick() {
    // Debug shortcuts for trying the shop; a player's build ignores them.
    if (!engine::Application::DeveloperKeys()) {
        return;
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::A)) {
        AddScore(50);
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::S)) {
        SubtractScore(50);
    }
}

// Widening before the addition avoids signed overflow: 2147483600 plus 100 ends at 2147483647.
void PlayerScore::AddScore(int value) {
    _score = SaturateToInt(static_cast<int64_t>(_score) + value);
    Changed();
}

// A collectable counts as one item whatever its value, while Other reaches only the total.
// AddScore comes last, so OnScoreUpdated listeners already see the new tallies.
void PlayerScore::AddScoreFrom(int value, ScoreSource source) {
    if (source == ScoreSource::Fee) {
        _levelFee = SaturateToInt(static_cast<int64_t>(_levelFee) + value);
    } else if (source == ScoreSource::Collectable) {
        _levelCollected = SaturateToInt(static_cast<int64_t>(_levelCollected) + 1);
        _levelCollectedValue = SaturateToInt(static_cast<int64_t>(_levelCollectedValue) + value);
    }
    AddScore(value);
}

void PlayerScore::SubtractScore(int value) {
    _score = SaturateToInt(static_cast<int64_t>(_score) - value);
    Changed();
}

void PlayerScore::Changed() {
    engine::Prefs::SetInt(ConstUtils::TOTAL_SCORE, _score);
    OnScoreUpdated.Raise(this);
}

CLEARWAY_REGISTER(PlayerScore);

} // namespace game

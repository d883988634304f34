#pragma once

#include "engine/content/DataAsset.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"
#include "game/goal/IHasScore.h"

namespace game {

/// The player's persisted score total: written to "TotalScore" on every change.
class PlayerScore : public engine::Component, public IHasScore {
public:
    engine::Event<PlayerScore> OnScoreUpdated{"OnScoreUpdated"};

    /// The running scene's score (the newest one created).
    static PlayerScore* Instance() { return s_Instance.Get(); }

    void AddScore(int value) override;
    void SubtractScore(int value) override;
    int GetScore() const override { return _score; }

    void OnCreate() override;
    void OnTick() override;
    static void Reflect(engine::TypeBuilder<PlayerScore>& t) {}

private:
    void Changed();

    static inline engine::Ref<PlayerScore> s_Instance;
    int _score = 0;
};

} // namespace game

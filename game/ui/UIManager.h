#pragma once

#include "engine/event/Event.h"
#include "foundation/singleton/Singleton.h"
#include "game/flow/LevelFailReason.h"
#include "game/ui/UIType.h"

#include <functional>

namespace game {

struct OnHurtEventArgs : engine::EventArgs {
    float duration = 0.0f;
    static void Reflect(engine::TypeBuilder<OnHurtEventArgs>& t);
};

struct OnLevelCompleteEventArgs : engine::EventArgs {
    std::function<void()> OnLoadScene;
};

struct OnLevelFailEventArgs : engine::EventArgs {
    float duration = 0.0f;
    std::function<void()> OnTransitionComplete;
    /// Why the level failed, for the panel's message.
    LevelFailReason reason;
    static void Reflect(engine::TypeBuilder<OnLevelFailEventArgs>& t);
};

/// The level's screen manager: turns screen requests into events the panels handle, so game logic
/// never refers to a panel. A request nobody listens to does nothing.
class UIManager : public tools::Singleton<UIManager> {
public:
    engine::Event<UIManager, OnHurtEventArgs> OnHurt{"OnHurt"};
    engine::Event<UIManager, OnLevelCompleteEventArgs> OnDelayedLevelComplete{"OnDelayedLevelComplete"};
    engine::Event<UIManager, OnLevelFailEventArgs> OnLevelFail{"OnLevelFail"};

    UIType _typeOfUI = UIType::ThreeDimensional;

    UIType TypeOfUI() const { return _typeOfUI; }
    /// Raises OnHurt with the duration when someone listens.
    void FlashHurtScreen(float duration);
    /// After `delay` seconds raises OnDelayedLevelComplete with the action (which it never runs).
    void LevelComplete(float delay, std::function<void()> onLoadScene);
    /// Raises OnLevelFail with the duration, completion action and fail reason when someone listens.
    void LevelReloadTransition(float duration, std::function<void()> onTransitionComplete,
                               const LevelFailReason& reason = {});

    static void Reflect(engine::TypeBuilder<UIManager>& t);

private:
    engine::Routine CompleteRoutine(float delay, std::function<void()> onLoadScene);
};

} // namespace game

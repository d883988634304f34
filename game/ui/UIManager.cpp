/*
 * Turns three kinds of screen request into events, building the arguments and raising only when a
 * handler is subscribed. The hurt flash and the level failure are raised within the call, while
 * level completion goes through a routine that waits first. Callbacks travel inside the arguments
 * and are not run here, so a handler has to invoke them.
 */
#include "game/ui/UIManager.h"

namespace game {

void UIManager::FlashHurtScreen(float duration) {
    if (OnHurt.HasSubscribers()) {
        OnHurtEventArgs args;
        args.duration = duration;
        OnHurt.Raise(this, args);
    }
}

void UIManager::LevelComplete(float delay, std::function<void()> onLoadScene) {
    StartRoutine(CompleteRoutine(delay, std::move(onLoadScene)));
}

engine::Routine UIManager::CompleteRoutine(float delay, std::function<void()> onLoadScene) {
    co_await engine::Wait{delay};
    // Checked after the wait, so a handler that subscribes during the delay still gets the event.
    if (OnDelayedLevelComplete.HasSubscribers()) {
        OnLevelCompleteEventArgs args;
        args.OnLoadScene = onLoadScene;
        OnDelayedLevelComplete.Raise(this, args);
    }
}

void UIManager::LevelReloadTransition(float duration, std::function<void()> onTransitionComplete,
                                      const LevelFailReason& reason) {
    if (OnLevelFail.HasSubscribers()) {
        OnLevelFailEventArgs args;
        args.duration = duration;
        args.OnTransitionComplete = std::move(onTransitionComplete);
        args.reason = reason;
        OnLevelFail.Raise(this, args);
    }
}

void OnHurtEventArgs::Reflect(engine::TypeBuilder<OnHurtEventArgs>& t) {
    t.Field("duration", &OnHurtEventArgs::duration);
}

void OnLevelFailEventArgs::Reflect(engine::TypeBuilder<OnLevelFailEventArgs>& t) {
    // Only the duration and the reason are registered; the std::function member is left out.
    t.Field("duration", &OnLevelFailEventArgs::duration);
    t.Field("reason", &OnLevelFailEventArgs::reason);
}

void UIManager::Reflect(engine::TypeBuilder<UIManager>& t) {
    t.Field("_dontDestroyOnLoad", &UIManager::_dontDestroyOnLoad);
    t.Field("_typeOfUI", &UIManager::_typeOfUI);
}

CLEARWAY_REGISTER(OnHurtEventArgs);
CLEARWAY_REGISTER(OnLevelFailEventArgs);
CLEARWAY_REGISTER(UIManager);

} // namespace game

#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

#include <functional>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

/// The start screen: level number, hint, vehicle menu; reveals the level's dashboard at start.
class LevelStartPanel : public engine::Component {
public:
    engine::Ref<engine::GameObject> _hintPanel;
    engine::Ref<engine::Text> _levelNoText;
    engine::Ref<engine::GameObject> _twoDimensionalDashboard;
    engine::Ref<engine::GameObject> _threeDimensionalDashboard;
    engine::Ref<engine::GameObject> _vehicleSelectionMenuUI;

    /// Bound to the start control.
    void LevelStart();

    void OnCreate() override;
    void OnFirstFrame() override;
    static void Reflect(engine::TypeBuilder<LevelStartPanel>& t);
};

/// Shows the total after the level's delay and loads the next level on request.
class LevelCompletePanel : public engine::Component {
public:
    engine::Ref<engine::GameObject> _uiPanel;
    engine::Ref<engine::Text> _scoreText;

    /// Bound to the next-level control; runs the stored load action (every press runs it again).
    void LoadNextScene();
    bool HasLoadAction() const { return static_cast<bool>(OnLoadScene); }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<LevelCompletePanel>& t);

private:
    std::function<void()> OnLoadScene;
    engine::Subscription _delayedComplete;
};

/// Fades a full-screen image in, then reloads the level.
class LevelFailPanel : public engine::Component {
public:
    engine::Ref<engine::Image> _transitionImage;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<LevelFailPanel>& t);

private:
    engine::Subscription _levelFail;
};

/// Flashes a full-screen image there and back; requests during a flash are dropped.
class HurtScreen : public engine::Component {
public:
    engine::Ref<engine::Image> _hurtImage;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;
    bool IsInTransition() const { return _isInTransition; }
    static void Reflect(engine::TypeBuilder<HurtScreen>& t);

private:
    void Flash(float duration);
    bool _isInTransition = false;
    engine::Subscription _hurt;
};

} // namespace game

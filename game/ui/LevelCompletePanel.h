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

} // namespace game

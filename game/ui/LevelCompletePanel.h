#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

#include <functional>
#include <string>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

/// After the level's delay shows what the level earned (its fee and coins, summed) and the new
/// total, and loads the next level on request.
class LevelCompletePanel : public engine::Component {
public:
    engine::Ref<engine::GameObject> _uiPanel;
    /// What this level earned: "+180".
    engine::Ref<engine::Text> _scoreText;
    /// The player's total after it, labelled (optional): "TOTAL 1,230".
    engine::Ref<engine::Text> _totalText;
    /// The level's earnings line by line (optional): the establishment's fee and the coins.
    engine::Ref<engine::Text> _feeText;
    engine::Ref<engine::Text> _coinsText;

    /// Bound to the next-level control; runs the stored load action (every press runs it again).
    void LoadNextScene();
    bool HasLoadAction() const { return static_cast<bool>(OnLoadScene); }
    /// 1230 as "1,230".
    static std::string Grouped(int value);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<LevelCompletePanel>& t);

private:
    std::function<void()> OnLoadScene;
    engine::Subscription _delayedComplete;
};

} // namespace game

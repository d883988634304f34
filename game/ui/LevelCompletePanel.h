#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

struct LevelResult;

/// After the level's delay shows what the level earned (its fee and coins, summed), the new total,
/// the level's best score and its stars, and loads the next scene on request.
///
/// The stars start dark with their rule written under each; the earned ones then light up one by
/// one (a pop, the coin's chime panned to the star, a light tap of the device, the last earned one
/// a firmer one), so the player sees which rule each star stands for.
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
    /// The caption over the earnings, with the level's best score after it (optional):
    /// "EARNED   BEST 180", or "EARNED   NEW BEST!" when this run set it.
    engine::Ref<engine::Text> _bestText;
    /// The three stars' pictures, in rule order (optional; the picture is scaled for the pop, so
    /// it sits on an element of its own inside the star's place).
    std::vector<engine::Ref<engine::Image>> _stars;
    /// The rule under each star, in the same order (optional): set from StarRule::LINES.
    std::vector<engine::Ref<engine::Text>> _starRules;
    /// The next control's label and the panel's MAP button (optional): a level replayed from the
    /// map goes back to it, so the label says so and the MAP button, which would do the same, goes.
    engine::Ref<engine::Text> _nextLabel;
    engine::Ref<engine::GameObject> _mapButton;
    std::string _backToMapLabel = "BACK TO MAP";
    glm::vec4 _earnedColor{1.0f, 0.82f, 0.2f, 1.0f};
    glm::vec4 _unearnedColor{0.2f, 0.26f, 0.36f, 0.9f};
    glm::vec4 _earnedRuleColor{1.0f, 0.92f, 0.45f, 1.0f};
    glm::vec4 _unearnedRuleColor{0.72f, 0.76f, 0.82f, 1.0f};
    /// Seconds from the panel's arrival to the first star, and between two stars.
    float _firstStarDelay = 0.4f;
    float _starInterval = 0.35f;

    /// Bound to the next-level control; runs the stored load action (every press runs it again).
    void LoadNextScene();
    bool HasLoadAction() const { return static_cast<bool>(OnLoadScene); }
    /// Stars lit so far (the animation's progress).
    int StarsShown() const { return _starsShown; }
    /// 1230 as "1,230".
    static std::string Grouped(int value);
    /// The caption's text for a result: "EARNED   BEST 1,230" or "EARNED   NEW BEST!".
    static std::string BestLine(const LevelResult& result);

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<LevelCompletePanel>& t);

private:
    void ShowResult(const LevelResult& result);
    engine::Routine LightStars(LevelResult result);
    void LightStar(int index, bool last);

    std::function<void()> OnLoadScene;
    engine::Subscription _delayedComplete;
    int _starsShown = 0;
};

} // namespace game

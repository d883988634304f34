#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Text;
} // namespace engine

namespace game {

/// What the ending shows: the campaign's totals as the store holds them.
struct CampaignTotals {
    int score = 0;
    int stars = 0;
    int maxStars = 0;
    /// Levels with stars, and those the campaign has played through without (a store from before
    /// stars were kept).
    int levelsFinished = 0;
    int levels = 0;
    /// The totals of the running world's store and build.
    static CampaignTotals Read();
};

/// The ending after the campaign's last level: the totals (score, stars of the most there are,
/// levels finished), a thank-you and CONTINUE, which goes on to the level the counters wrapped to
/// (the first level, then labelled as the next round). The lines come up one after another with
/// the victory chime and a firm tap of the device. The scene has no level managers, so it plays
/// its own sounds.
class EndingScreen : public engine::Component {
public:
    engine::Ref<engine::Text> _scoreText;
    engine::Ref<engine::Text> _starsText;
    engine::Ref<engine::Text> _levelsText;
    /// Shown one after another, each faded in (optional): the totals' lines, the thank-you, the button.
    std::vector<engine::Ref<engine::GameObject>> _reveal;
    engine::Ref<engine::Button> _continueButton;
    /// Played as the ending comes up, and when CONTINUE is tapped (optional).
    engine::Ref<engine::AudioClip> _cheer;
    engine::Ref<engine::AudioClip> _click;
    float _revealInterval = 0.3f;

    /// Bound to CONTINUE: opens the campaign's level (once; a second tap does nothing).
    void Continue();

    /// "3,020" and the like, for the lines.
    static std::string ScoreLine(const CampaignTotals& totals);
    static std::string StarsLine(const CampaignTotals& totals);
    static std::string LevelsLine(const CampaignTotals& totals);

    void OnCreate() override;
    void OnFirstFrame() override;
    static void Reflect(engine::TypeBuilder<EndingScreen>& t);

private:
    engine::Routine Reveal();
    bool _continued = false;
};

} // namespace game

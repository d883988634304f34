#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"
#include "game/flow/LevelFailReason.h"

#include <string>
#include <vector>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

/// One line the fail screen can say: it applies to a failure of `cause` whose object path contains
/// `byContains` (any object when empty).
struct FailLine {
    LevelFailCause cause = LevelFailCause::None;
    std::string byContains;
    std::string text;
    bool Matches(const LevelFailReason& reason) const;
    static void Reflect(engine::TypeBuilder<FailLine>& t);
};

/// Fades a full-screen image in with one line saying why the level failed and a tip saying what to
/// change, both on a backing plate that stays for the whole fade, then reloads the level; the level
/// it (re)loads fades back in from that image over `_fadeInDuration` seconds. The tip is the level's
/// own (LevelFailTips) where it has one, else the first of `_defaultTips` that applies.
class LevelFailPanel : public engine::Component {
public:
    engine::Ref<engine::Image> _transitionImage;
    /// Where the reason is written (optional); it fades in with the image.
    engine::Ref<engine::Text> _reasonText;
    /// Tried in order; the first that applies is shown, `_otherwiseLine` when none does.
    std::vector<FailLine> _reasonLines;
    std::string _otherwiseLine;
    float _fadeInDuration = 0.0f;
    /// Where the tip is written (optional).
    engine::Ref<engine::Text> _tipText;
    /// Behind the reason and the tip so they read over any level's colours (optional); it shows at
    /// the alpha it was authored with.
    engine::Ref<engine::Image> _plate;
    /// The tip for a failure the level has none for; none shows when nothing here applies either.
    std::vector<FailLine> _defaultTips;
    /// How quickly the words come up: they are readable from the start of the fade.
    float _wordsFadeDuration = 0.15f;

    /// The line shown for `reason`.
    const std::string& LineFor(const LevelFailReason& reason) const;
    /// The tip shown for `reason`: the level's, else the default, else empty.
    const std::string& TipFor(const LevelFailReason& reason) const;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<LevelFailPanel>& t);

private:
    void ShowWords(const LevelFailReason& reason);

    engine::Subscription _levelFail;
    float _plateAlpha = 0.0f;
};

} // namespace game

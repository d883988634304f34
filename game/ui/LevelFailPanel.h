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
    static void Reflect(engine::TypeBuilder<FailLine>& t);
};

/// Fades a full-screen image in with one line saying why the level failed, then reloads the level;
/// the level it (re)loads fades back in from that image over `_fadeInDuration` seconds.
class LevelFailPanel : public engine::Component {
public:
    engine::Ref<engine::Image> _transitionImage;
    /// Where the reason is written (optional); it fades in with the image.
    engine::Ref<engine::Text> _reasonText;
    /// Tried in order; the first that applies is shown, `_otherwiseLine` when none does.
    std::vector<FailLine> _reasonLines;
    std::string _otherwiseLine;
    float _fadeInDuration = 0.0f;

    /// The line shown for `reason`.
    const std::string& LineFor(const LevelFailReason& reason) const;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<LevelFailPanel>& t);

private:
    engine::Subscription _levelFail;
};

} // namespace game

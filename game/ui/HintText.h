#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

#include <cstddef>
#include <string>

namespace engine {
class Text;
}

namespace game {

/// The level's hint as its designer writes it in the scene: a title of a few words and one line
/// that names the fix ("Raise the bridge" / "Press the button before you reach the gap"). Writes
/// them into its two texts, which sit on a backing plate so they read on every level's scenery; the
/// "?" button (HintRecall) shows the same two strings again during play. The try after a failure
/// opens instead on what went wrong and the fail screen's tip for it.
class HintText : public engine::Component {
public:
    /// Longest title and line the validator lets through (characters): a title reads at a glance,
    /// and the line fits two rows at the narrowest screen.
    static constexpr size_t MAX_TITLE = 28;
    static constexpr size_t MAX_LINE = 70;

    std::string _title;
    std::string _line;
    engine::Ref<engine::Text> _titleText;
    engine::Ref<engine::Text> _lineText;

    /// Characters of a UTF-8 string (its code points), which is what a length limit means to a writer.
    static size_t Characters(const std::string& text);

    void OnCreate() override;
    static void Reflect(engine::TypeBuilder<HintText>& t);
};

} // namespace game

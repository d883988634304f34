#include "engine/content/SceneChecks.h"
#include "engine/content/SceneSource.h"
#include "engine/core/GameObject.h"
#include "game/ui/HintText.h"

#include <fmt/format.h>

namespace game {

namespace {

using engine::SceneCheckContext;

// A hint is read in the second before the player taps: a title of a few words and one short line,
// both written, or the plate shows empty or spills off a phone's width.
void CheckHints(SceneCheckContext& ctx) {
    ctx.ForEach<HintText>([&](HintText& hint) {
        auto check = [&](const std::string& text, const char* field, size_t limit, const char* what) {
            const size_t n = HintText::Characters(text);
            if (n == 0) {
                ctx.Report(
                    ctx.Source().At(hint, field,
                                    fmt::format("'{}': the hint's {} is empty; say the fix in a few words",
                                                hint.Name(), what)));
            } else if (n > limit) {
                ctx.Report(ctx.Source().At(
                    hint, field,
                    fmt::format("'{}': the hint's {} has {} characters, more than {}: \"{:.60}\"",
                                hint.Name(), what, n, limit, text)));
            }
        };
        check(hint._title, "_title", HintText::MAX_TITLE, "title");
        check(hint._line, "_line", HintText::MAX_LINE, "line");
    });
}

} // namespace

CLEARWAY_SCENE_CHECK("hints", CheckHints);

} // namespace game

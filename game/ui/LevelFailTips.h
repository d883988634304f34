#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "game/ui/LevelFailPanel.h"

#include <string>
#include <vector>

namespace game {

/// A level's own advice for its failures: the fail panel shows the first tip whose cause and object
/// match under the line that says what happened (the panel's defaults stand in where none does).
/// One per level scene.
class LevelFailTips : public engine::Component {
public:
    /// Tried in order; `byContains` narrows a tip to failures behind one object ("RotatingRoad").
    std::vector<FailLine> _tips;

    /// The tips of the level being played, null when it authors none.
    static const LevelFailTips* Current() { return s_current; }
    /// The first tip for `reason`, null when none applies.
    const std::string* TipFor(const LevelFailReason& reason) const;

    void OnEnable() override;
    void OnDisable() override;
    bool OnValidate(std::string& problem) const override;
    static void Reflect(engine::TypeBuilder<LevelFailTips>& t);

private:
    static inline const LevelFailTips* s_current = nullptr;
};

} // namespace game

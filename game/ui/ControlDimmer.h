#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "game/ui/DashboardControl.h"

#include <glm/glm.hpp>

namespace game {

/// On a dashboard (3D or flat): on its first frame, darkens the controls the level does not use to
/// `_dimFactor` of their colour, so that the player's eye goes to the ones that matter. The dimmed
/// controls still work.
///
/// A control is used when something in the level listens to it (an obstacle's or a machine's
/// subscription, see Uses); only when nothing listens to any control (a bare test scene) does the
/// UIManager's `_usedControls` list decide. On the 3D dashboard the controls are also given a floor of
/// light, `_lightFloor` times their colour, made up with their own glow where the level's sun and
/// ambient give less: a dashboard in a dusk level or with the sun behind it reads as live as at
/// noon, and a dimmed control is the same fraction of a live one on every level.
class ControlDimmer : public engine::Component {
public:
    float _dimFactor = 0.35f;
    float _lightFloor = 1.15f;

    /// Whether the level's content listens to the control (any obstacle or machine subscribed to it).
    static bool Listened(DashboardControl control);
    /// Whether the level uses the control: listened to, or, when nothing listens to any, named in
    /// the UIManager's `_usedControls` (all of them when that is empty or there is no UIManager).
    static bool Uses(DashboardControl control);

    void OnFirstFrame() override;
    static void Reflect(engine::TypeBuilder<ControlDimmer>& t);

private:
    /// The light the scene puts on the dashboard's face (ambient plus the sun on it), per channel.
    glm::vec3 LightOnFace() const;
};

} // namespace game

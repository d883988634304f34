// A crane drops the vehicle only where its claw's ray finds a drop-off zone, and the claw swings on a
// circle round the crane: a zone off that circle leaves the vehicle hanging for good, which no single
// object shows.

#include "engine/content/SceneChecks.h"
#include "engine/content/SceneSource.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "game/machines/crane/CraneDropOffTrigger.h"
#include "game/machines/crane/CraneStateManager.h"

#include <cmath>
#include <fmt/core.h>
#include <limits>
#include <vector>

namespace game {

namespace {

using engine::SceneCheckContext;

/// How far off the claw's circle a drop-off zone's edge may lie, for the claw's own width. In the
/// shipped levels the circle crosses every zone (its edges lie 3.7 to 7.0 on the far side of it).
constexpr float CLAW_SLACK = 1.0f;

/// A drop-off zone seen from above: its trigger box's centre and the half of its diagonal.
struct Zone {
    const CraneDropOffTrigger* trigger;
    glm::vec2 center;
    float radius;
};

float Horizontal(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

void CheckCraneDropOffs(SceneCheckContext& ctx) {
    std::vector<Zone> zones;
    ctx.ForEach<CraneDropOffTrigger>([&](CraneDropOffTrigger& t) {
        if (!t.GetGameObject().ActiveInHierarchy() || !t.Enabled()) {
            return;
        }
        std::vector<engine::BoxCollider*> boxes;
        t.GetGameObject().GetComponents(boxes);
        for (const engine::BoxCollider* box : boxes) {
            if (!box->IsTrigger()) {
                continue;
            }
            const engine::Transform& at = box->GetTransform();
            const glm::vec3 scale = glm::abs(at.LossyScale());
            const glm::vec3 center = at.TransformPoint(box->Center());
            const float radius =
                0.5f * glm::length(glm::vec2(box->Size().x * scale.x, box->Size().z * scale.z));
            zones.push_back({&t, {center.x, center.z}, radius});
        }
    });
    ctx.ForEach<CraneStateManager>([&](CraneStateManager& crane) {
        const engine::Transform* claw = crane.RaycastPoint();
        if (!claw) {
            return; // the load refuses a crane without its ray point
        }
        const glm::vec3 pivot = crane.GetTransform().Position();
        const float reach = Horizontal(claw->Position(), pivot);
        float nearest = std::numeric_limits<float>::infinity();
        const Zone* nearestZone = nullptr;
        for (const Zone& zone : zones) {
            // How far the zone's edge lies off the claw's circle (negative: the circle crosses it).
            const float off =
                std::abs(glm::length(zone.center - glm::vec2(pivot.x, pivot.z)) - reach) - zone.radius;
            if (std::isfinite(off) && off < nearest) {
                nearest = off;
                nearestZone = &zone;
            }
        }
        if (nearestZone && nearest <= CLAW_SLACK) {
            return;
        }
        ctx.Report(ctx.Source().At(
            crane, "",
            nearestZone
                ? fmt::format(
                      "'{}': no drop-off zone under the claw's swing (its claw swings {:.1f} from the "
                      "crane; the nearest zone, '{}', lies {:.1f} off that circle, at most {:g}), so a "
                      "picked vehicle is never put down; move a CraneDropOffZone under the swing",
                      crane.Name(), reach, nearestZone->trigger->Name(), nearest, CLAW_SLACK)
                : fmt::format(
                      "'{}': the level has no live drop-off zone (a CraneDropOffTrigger with a trigger "
                      "box), so a vehicle this crane picks is never put down; add a "
                      "prefabs/machines/CraneDropOffZone under the claw's swing",
                      crane.Name())));
    });
}

} // namespace

CLEARWAY_SCENE_CHECK("crane drop-off within the swing", CheckCraneDropOffs);

} // namespace game

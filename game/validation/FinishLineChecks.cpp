// A level has exactly one finish line the vehicle can meet: it stands where the vehicle's route ends
// and both its triggers are live. A finish line switched off, or left behind where the road once
// ended, validates fine object by object and is found only when a run never completes.

#include "engine/content/SceneChecks.h"
#include "engine/content/SceneSource.h"
#include "engine/core/GameObject.h"
#include "engine/spline/SplinePath.h"
#include "game/goal/FinishLineEndTrigger.h"
#include "game/goal/FinishLineStartTrigger.h"
#include "game/goal/IEstablishment.h"
#include "game/player/PlayerPathFollower.h"
#include "game/validation/VehiclePaths.h"

#include <cmath>
#include <fmt/core.h>
#include <vector>

namespace game {

namespace {

using engine::SceneCheckContext;

/// How far the finish line's centre may stand from the end of a path the vehicle drives: beside it
/// (the trigger spans the road) and short of it (the vehicle stops at the path's end, so a finish
/// past the end is never met). The shipped levels stand on the path (0.0 beside) and at most 3.5
/// before its end; the bounds leave room for a road twice as wide and a stop twice as long.
constexpr float FINISH_SIDE = 3.0f;
constexpr float FINISH_BEFORE = 8.0f;

std::string EstablishmentTypes() {
    const engine::TypeInfo* base = engine::TypeRegistry::Instance().Find("Establishment");
    std::string names;
    for (const auto& t : engine::TypeRegistry::Instance().All()) {
        if (base && t.get() != base && t->create && t->kind == engine::TypeKind::Component && t->IsA(*base)) {
            names += (names.empty() ? "" : ", ") + t->name;
        }
    }
    return names;
}

template <class Trigger>
void CheckEstablishmentOf(SceneCheckContext& ctx, Trigger& trigger, const char* typeName) {
    engine::GameObject* object = trigger._establishmentObject.Get();
    if (!object) {
        return; // a required field: the load already refused the scene
    }
    if (!object->GetScene() || object->GetScene() != &ctx.GetScene()) {
        ctx.Report(
            ctx.Source().At(trigger, "_establishmentObject",
                            fmt::format("'{}': {}._establishmentObject is not an object of this scene (a "
                                        "prefab asset?); refer to the establishment in the scene with "
                                        "{{\"ref\": ...}}",
                                        trigger.Name(), typeName)));
    } else if (!object->template GetComponent<IEstablishment>()) {
        ctx.Report(
            ctx.Source().At(trigger, "_establishmentObject",
                            fmt::format("'{}': {}._establishmentObject '{}' has no establishment component "
                                        "({}), so the doors never open or close and no fee is paid",
                                        trigger.Name(), typeName, object->Name(), EstablishmentTypes())));
    }
}

bool Live(const engine::Component& c) {
    return c.GetGameObject().ActiveInHierarchy() && c.Enabled();
}

/// Every path the vehicle can be handed, but a ramp's jump and its lowered-ramp path: the route
/// ends at the end of one of them.
std::vector<const engine::SplinePath*> RoutePaths(SceneCheckContext& ctx) {
    std::vector<const engine::SplinePath*> paths;
    for (const VehiclePath& p : VehiclePaths(ctx)) {
        const std::string_view field = p.field;
        if (field != "_jumpPath" && field != "_flatPath" &&
            p.path->GetGameObject().GetScene() == &ctx.GetScene()) {
            paths.push_back(p.path);
        }
    }
    return paths;
}

/// Where a finish line stands against the nearest path end: beside the path and short of its end.
struct FromEnd {
    const engine::SplinePath* path = nullptr;
    float side = INFINITY;
    float before = INFINITY;
};

FromEnd NearestEnd(const std::vector<const engine::SplinePath*>& paths, const glm::vec3& at) {
    FromEnd best;
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z)) {
        return best;
    }
    for (const engine::SplinePath* path : paths) {
        const float length = path->Length();
        if (!std::isfinite(length)) {
            continue;
        }
        const float along = path->GetClosestDistanceAlongPath(at);
        const glm::vec3 point = path->GetClosestPointOnPath(at);
        // Height is the trigger's own business (it is raised to the vehicle's middle).
        const float side = glm::length(glm::vec2(at.x - point.x, at.z - point.z));
        const float before = length - along;
        if (!std::isfinite(side) || !std::isfinite(before)) {
            continue;
        }
        if (!best.path || std::max(side / FINISH_SIDE, before / FINISH_BEFORE) <
                              std::max(best.side / FINISH_SIDE, best.before / FINISH_BEFORE)) {
            best = {path, side, before};
        }
    }
    return best;
}

void CheckFinishLines(SceneCheckContext& ctx) {
    ctx.ForEach<FinishLineStartTrigger>([&](FinishLineStartTrigger& t) {
        CheckEstablishmentOf(ctx, t, "FinishLineStartTrigger");
        if (!Live(t)) {
            ctx.Report(ctx.Source().At(
                t, "",
                fmt::format(
                    "'{}': the FinishLineStartTrigger is inactive, so the establishment's doors never "
                    "open for the vehicle; set \"active\": true on it and its parents (and \"enabled\" "
                    "on the component)",
                    t.Name())));
        }
    });
    const std::vector<const engine::SplinePath*> paths = RoutePaths(ctx);
    // The game completes a level once and ignores a second finish line, but one beside another
    // (an establishment prefab carries its own) is always a mistake: name both.
    const FinishLineEndTrigger* first = nullptr;
    const FinishLineEndTrigger* anyFinish = nullptr;
    ctx.ForEach<FinishLineEndTrigger>([&](FinishLineEndTrigger& t) {
        CheckEstablishmentOf(ctx, t, "FinishLineEndTrigger");
        anyFinish = anyFinish ? anyFinish : &t;
        if (!Live(t)) {
            ctx.Report(ctx.Source().At(
                t, "",
                fmt::format("'{}': the finish line is inactive, so the vehicle reaches the end and the level "
                            "never completes; set \"active\": true on it and its parents (and \"enabled\" on "
                            "the component)",
                            t.Name())));
            return;
        }
        if (first) {
            ctx.Report(ctx.Source().At(
                t, "",
                fmt::format("'{}': a second finish line in the level (the first is '{}'); a vehicle meeting "
                            "both completes the level once, so remove one (establishment prefabs carry their "
                            "own)",
                            t.Name(), first->Name())));
            return;
        }
        first = &t;
        if (paths.empty()) {
            return; // a level without a vehicle has no route to end
        }
        const glm::vec3 at = t.GetTransform().Position();
        const FromEnd end = NearestEnd(paths, at);
        if (!end.path) {
            ctx.Report(ctx.Source().At(
                t, "",
                fmt::format("'{}': the finish line or every path the vehicle drives has no finite place "
                            "(NaN or huge coordinates); fix the positions",
                            t.Name())));
        } else if (end.side > FINISH_SIDE || end.before > FINISH_BEFORE) {
            ctx.Report(ctx.Source().At(
                t, "",
                fmt::format(
                    "'{}': the finish line stands {:.1f} beside and {:.1f} before the end of path '{}' "
                    "(at most {:g} beside and {:g} before), so the vehicle stops without meeting it; "
                    "move the establishment to the end of the vehicle's route",
                    t.Name(), end.side, end.before, end.path->Name(), FINISH_SIDE, FINISH_BEFORE)));
        }
    });
    if (!anyFinish) {
        ctx.ForEach<PlayerPathFollower>([&](PlayerPathFollower& f) {
            ctx.Report(ctx.Source().At(
                f, "",
                fmt::format("'{}': the level has no finish line, so it never completes; place an "
                            "establishment prefab (prefabs/goal/Hospital or Prison) at the end of the route",
                            f.Name())));
        });
    }
}

} // namespace

CLEARWAY_SCENE_CHECK("finish lines", CheckFinishLines);

} // namespace game

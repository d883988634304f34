/*
 * Goes once through the direct children of its object, sorts each by the control component it
 * carries, and darkens those the UIManager does not list as used. Children without a control
 * component are left as they are, and without a UIManager nothing is dimmed. Dim handles both
 * forms: mesh renderers for 3D controls and graphics for flat ones.
 */
#include "game/ui/ControlDimmer.h"

#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Graphic.h"
#include "game/controls/UILever.h"
#include "game/controls/UILeverOld.h"
#include "game/controls/UIPushButton.h"
#include "game/controls/UIPushButtonOld.h"
#include "game/controls/UISteeringWheel.h"
#include "game/controls/UISteeringWheelOld.h"
#include "game/ui/UIManager.h"

#include <vector>

namespace game {

namespace {
// Looks at the object itself, not its children, so a control nested deeper in the dashboard is not
// recognised.
DashboardControl ControlOn(const engine::GameObject& o) {
    if (o.GetComponent<UIPushButton>() || o.GetComponent<UIPushButtonOld>()) {
        return DashboardControl::PushButton;
    }
    if (o.GetComponent<UILever>() || o.GetComponent<UILeverOld>()) {
        return DashboardControl::Lever;
    }
    if (o.GetComponent<UISteeringWheel>() || o.GetComponent<UISteeringWheelOld>()) {
        return DashboardControl::Wheel;
    }
    return DashboardControl::None;
}

void Dim(engine::GameObject& control, float factor) {
    static const int BASE_COLOR = engine::Material::PropertyToId("_BaseColor");
    std::vector<engine::MeshRenderer*> renderers;
    control.GetComponentsInChildren(renderers, true);
    for (engine::MeshRenderer* r : renderers) {
        const engine::Material* material = r->GetSharedMaterial();
        if (!material || !material->HasProperty(BASE_COLOR)) {
            continue;
        }
        // The colour is read from the shared material but written to the renderer's property
        // block, so other objects using that material keep their look.
        glm::vec4 c = material->GetColor(BASE_COLOR);
        engine::MaterialPropertyBlock block;
        // Fetches the current block first, so that overrides already set on the renderer survive.
        r->GetPropertyBlock(block);
        block.SetColor("_BaseColor", glm::vec4(glm::vec3(c) * factor, c.a));
        r->SetPropertyBlock(block);
    }
    std::vector<engine::Graphic*> graphics;
    control.GetComponentsInChildren(graphics, true);
    for (engine::Graphic* g : graphics) {
        // Scales the graphic's current colour, so a second pass would darken it again: 0.35 twice
        // leaves about 0.12. OnFirstFrame dims each child once.
        glm::vec4 c = g->Color();
        g->SetColor(glm::vec4(glm::vec3(c) * factor, c.a));
    }
}
} // namespace

void ControlDimmer::OnFirstFrame() {
    const UIManager* ui = UIManager::Instance();
    if (!ui) {
        return;
    }
    engine::Transform& root = GetTransform();
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        engine::GameObject& child = root.GetChild(i)->GetGameObject();
        const DashboardControl control = ControlOn(child);
        if (control != DashboardControl::None && !ui->UsesControl(control)) {
            Dim(child, _dimFactor);
        }
    }
}

void ControlDimmer::Reflect(engine::TypeBuilder<ControlDimmer>& t) {
    t.Field("_dimFactor", &ControlDimmer::_dimFactor).Range(0, 1);
}

CLEARWAY_REGISTER(ControlDimmer);

} // namespace game

/*
 * Runs once, on the first frame: walks the direct children of its transform, sorts each into a
 * kind of control by the components on it, and redraws it at full or reduced colour. The choice
 * rests on which control events have subscribers at that moment, so a subscription made later
 * changes nothing here. Where a camera sits under the object, the scene's light on the controls is
 * worked out first and the shortfall is added as emission through property blocks, which leaves
 * the shared materials as they were.
 */
#include "game/ui/ControlDimmer.h"

#include "engine/camera/Camera.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneLighting.h"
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
// The first match wins, in the order button, lever, wheel, and only components on the object
// itself count, not those on its children.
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

/// Draws the control at `factor` of its colour, and on a 3D dashboard makes up the light the scene
/// gives it (`light`) to `floor` with its own glow.
void Shade(engine::GameObject& control, float factor, const glm::vec3& light, float floor) {
    static const int BASE_COLOR = engine::Material::PropertyToId("_BaseColor");
    static const int EMISSION = engine::Material::PropertyToId("_EmissionColor");
    // Worked per channel and never negative: with a floor of 1.15 and a light of 0.45 the lack is
    // 0.70, and a channel already lit past the floor gets no glow.
    const glm::vec3 lack = glm::max(glm::vec3(floor) - light, glm::vec3(0.0f));
    std::vector<engine::MeshRenderer*> renderers;
    control.GetComponentsInChildren(renderers, true);
    for (engine::MeshRenderer* r : renderers) {
        const engine::Material* material = r->GetSharedMaterial();
        if (!material || !material->HasProperty(BASE_COLOR)) {
            continue;
        }
        // The colour comes from the shared material and not from the block, so the factor applies
        // to the undimmed colour.
        const glm::vec4 c = material->GetColor(BASE_COLOR);
        const glm::vec3 drawn = glm::vec3(c) * factor;
        engine::MaterialPropertyBlock block;
        // Starting from the renderer's present block carries over properties set there before.
        r->GetPropertyBlock(block);
        if (factor != 1.0f) {
            block.SetColor(BASE_COLOR, glm::vec4(drawn, c.a));
        }
        // The glow is scaled by the drawn colour, so light and glow together come to drawn *
        // max(light, floor). A base of 0.8 at factor 0.35 draws 0.28, and a lack of 0.70 adds
        // 0.196.
        block.SetColor(EMISSION, glm::vec4(drawn * lack, 0.0f));
        r->SetPropertyBlock(block);
    }
    if (factor == 1.0f) {
        return;
    }
    std::vector<engine::Graphic*> graphics;
    control.GetComponentsInChildren(graphics, true);
    for (engine::Graphic* g : graphics) {
        // Unlike the materials above, this reads back the colour it writes, so a second pass would
        // dim the graphic again: 1.0 to 0.35, then to about 0.12.
        glm::vec4 c = g->Color();
        g->SetColor(glm::vec4(glm::vec3(c) * factor, c.a));
    }
}
} // namespace

// Every obstacle and machine subscribes to both forms of its control (ControlEvents), and only they
// listen to the flat forms (sounds listen to the 3D touches), so the flat form's listeners are the
// level's own use of the control whichever dashboard it shows.
bool ControlDimmer::Listened(DashboardControl control) {
    switch (control) {
    case DashboardControl::PushButton:
        return UIPushButtonOld::OnPushButtonClicked.HasSubscribers();
    case DashboardControl::Lever:
        return UILeverOld::OnSliderValueChanged.HasSubscribers();
    case DashboardControl::Wheel:
        return UISteeringWheelOld::OnKnobRotated.HasSubscribers();
    case DashboardControl::None:
        break;
    }
    return false;
}

bool ControlDimmer::Uses(DashboardControl control) {
    // With only the lever listened to, the button and the wheel come out unused even if the
    // UIManager names them.
    if (Listened(DashboardControl::PushButton) || Listened(DashboardControl::Lever) ||
        Listened(DashboardControl::Wheel)) {
        return Listened(control);
    }
    const UIManager* ui = UIManager::Instance();
    return !ui || ui->UsesControl(control);
}

glm::vec3 ControlDimmer::LightOnFace() const {
    glm::vec3 light{0.45f, 0.47f, 0.52f}; // the renderer's ambient when a level sets none
    if (const engine::SceneLighting* env = engine::SceneLighting::Active()) {
        light = glm::vec3(env->AmbientColor());
    }
    const engine::Camera* camera = GetGameObject().GetComponentInChildren<engine::Camera>();
    if (!camera) {
        return light;
    }
    // The controls face the dashboard's camera.
    const glm::vec3 face = -camera->GetTransform().Forward();
    bool found = false;
    engine::World::Current()->ForEachObject([&](engine::GameObject& o) {
        // Only the first active object whose light is directional counts; once it is found, the
        // rest of the walk does nothing.
        const engine::Light* sun = found || !o.ActiveInHierarchy() ? nullptr : o.GetComponent<engine::Light>();
        if (sun && sun->Type() == engine::LightType::Directional) {
            found = true;
            // A sun square on the face adds its full colour, one 60 degrees off adds half, and one
            // behind is clamped to nothing so that it cannot take away from the ambient.
            light += glm::vec3(sun->Color()) * sun->Intensity() * std::max(0.0f, glm::dot(face, -sun->Direction()));
        }
    });
    return light;
}

void ControlDimmer::OnFirstFrame() {
    const bool threeD = GetGameObject().GetComponentInChildren<engine::Camera>() != nullptr;
    // A flat dashboard gets zero light and a zero floor, so the lack in Shade is zero and no glow
    // is added.
    const glm::vec3 light = threeD ? LightOnFace() : glm::vec3(0.0f);
    const float floor = threeD ? _lightFloor : 0.0f;
    engine::Transform& root = GetTransform();
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        engine::GameObject& child = root.GetChild(i)->GetGameObject();
        const DashboardControl control = ControlOn(child);
        if (control != DashboardControl::None) {
            // Used controls go through Shade too, at factor 1, because they need the light floor
            // as much as the dimmed ones.
            Shade(child, Uses(control) ? 1.0f : _dimFactor, light, floor);
        }
    }
}

void ControlDimmer::Reflect(engine::TypeBuilder<ControlDimmer>& t) {
    t.Field("_dimFactor", &ControlDimmer::_dimFactor).Range(0, 1);
    t.Field("_lightFloor", &ControlDimmer::_lightFloor).Range(0, 4);
}

CLEARWAY_REGISTER(ControlDimmer);

} // namespace game

/*
 * Reads a level's sky and ground colour from its scene file. Read builds two roots of the scene,
 * takes the clear colour of a camera under the rig and looks for the ground's colour from the most
 * specific source to the least. The helpers report a miss instead of inventing a colour, which
 * leaves the caller's default in place.
 */
#include "game/map/LevelTheme.h"

#include "engine/camera/Camera.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "foundation/rendering/MaterialPropertyOverride.h"

#include <array>

namespace game {

namespace {

constexpr std::string_view BASE_COLOR = "_BaseColor";

// The first camera tagged MainCamera wins; with none tagged it falls back to the first one found,
// or null without cameras.
const engine::Camera* MainCameraIn(const engine::GameObject& root) {
    std::vector<engine::Camera*> cameras;
    root.GetComponentsInChildren(cameras, true);
    const engine::Camera* any = nullptr;
    for (const engine::Camera* camera : cameras) {
        if (camera->GetGameObject().CompareTag("MainCamera")) {
            return camera;
        }
        any = any ? any : camera;
    }
    return any;
}

/// The value a list gives a colour property (the last of that name wins, as when applied).
bool ColorIn(const std::vector<tools::ShaderPropertyValue>& values, glm::vec4& out) {
    bool found = false;
    for (const tools::ShaderPropertyValue& value : values) {
        if (value.propertyName == BASE_COLOR && value.type == tools::ShaderPropertyType::Color) {
            out = value.colorValue;
            found = true;
        }
    }
    return found;
}

/// The ground as drawn: an override's own value over its preset's, over the material's.
bool GroundColor(const engine::GameObject& ground, glm::vec4& out) {
    if (const auto* override = ground.GetComponent<tools::MaterialPropertyOverride>()) {
        // Entries are tried in list order and the first active one with a base colour decides,
        // whereas inside one list the last value does.
        for (const auto& entry : override->MaterialOverrides()) {
            if (!entry.isActive) {
                continue;
            }
            if (ColorIn(entry.propertyOverrides, out)) {
                return true;
            }
            if (const auto* preset = entry.propertyOverridePreset.Get();
                preset && ColorIn(preset->PropertyOverrides(), out)) {
                return true;
            }
        }
    }
    if (const auto* renderer = ground.GetComponent<engine::MeshRenderer>()) {
        // Only material slot 0 is asked, and a material without the property is passed over so
        // that out stays as it was.
        if (const engine::Material* material = renderer->GetSharedMaterial(0);
            material && material->HasProperty(engine::Material::PropertyToId(BASE_COLOR))) {
            out = material->GetColor(engine::Material::PropertyToId(BASE_COLOR));
            return true;
        }
    }
    return false;
}

} // namespace

bool LevelTheme::Read(engine::AssetDatabase& db, std::string_view scenePath, LevelTheme& out,
                      std::string& error) {
    static constexpr std::array<std::string_view, 2> ROOTS{"CameraRig", "Ground"};
    // An empty error is the sign of success below, so a message from an earlier call has to go
    // first; LevelMap reuses one string for its levels.
    error.clear();
    const auto roots = db.BuildSceneRoots(scenePath, ROOTS, error);
    if (!error.empty()) {
        return false;
    }
    for (const auto& root : roots) {
        if (root->Name() == "CameraRig") {
            if (const engine::Camera* camera = MainCameraIn(*root)) {
                out.sky = camera->ClearColor();
            }
        } else if (root->Name() == "Ground") {
            // A false result needs no handling, as out.ground is then untouched.
            GroundColor(*root, out.ground);
        }
    }
    return true;
}

} // namespace game

#pragma once

#include "engine/content/DataAsset.h"
#include "engine/content/TypeRegistry.h"
#include "engine/render/Texture.h"

#include <string>

namespace game {

/// A family of vehicles a level is played with (ambulances for hospital levels, police vehicles for
/// prison levels). The player's selection is saved once per class.
class VehicleClassSO : public engine::DataAsset {
public:
    /// Shown on the button that opens the vehicle menu.
    engine::Ref<engine::Texture> vehicleClassSprite;

    /// The stable text that stands for this class in the saved selection key: its asset name.
    const std::string& KeyText() const { return AssetName(); }

    static void Reflect(engine::TypeBuilder<VehicleClassSO>& t);
};

} // namespace game

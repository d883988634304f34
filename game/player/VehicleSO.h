#pragma once

#include "engine/content/DataAsset.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"

#include <string>

namespace game {

/// One vehicle the player can buy and drive. Its asset name (the file name) identifies it in the
/// saved unlock and selection keys; `vehicleName` is only what the card shows.
class VehicleSO : public engine::DataAsset {
public:
    std::string vehicleName;
    /// The card's icon and the menu's preview picture.
    engine::Ref<engine::Texture> vehicleSprite;
    /// The visible model with its looks and sound, copied under the player vehicle.
    engine::Ref<engine::GameObject> vehiclePrefab;
    float topSpeed = 5.0f;
    float acceleration = 3.0f;
    int vehiclePrice = 0;

    /// The sprite path an Image shows for this vehicle ("" without a picture).
    std::string SpritePath() const;

    static void Reflect(engine::TypeBuilder<VehicleSO>& t);
};

} // namespace game

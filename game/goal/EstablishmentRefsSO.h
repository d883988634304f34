#pragma once

#include "engine/content/DataAsset.h"
#include "engine/content/TypeRegistry.h"
#include "game/goal/EstablishmentSO.h"

#include <vector>

namespace game {

/// The catalogue of establishments (for building levels).
class EstablishmentRefsSO : public engine::DataAsset {
public:
    std::vector<engine::Ref<EstablishmentSO>> establishmentSOList;
    static void Reflect(engine::TypeBuilder<EstablishmentRefsSO>& t);
};

} // namespace game

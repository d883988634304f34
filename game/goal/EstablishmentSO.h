#pragma once

#include "engine/content/DataAsset.h"
#include "engine/content/TypeRegistry.h"

namespace game {

/// An establishment's data: the fee paid when the vehicle is delivered, and its scene template.
class EstablishmentSO : public engine::DataAsset {
public:
    int fee = 0;
    engine::Ref<engine::GameObject> establishmentPrefab;
    static void Reflect(engine::TypeBuilder<EstablishmentSO>& t);
};

} // namespace game

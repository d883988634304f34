#pragma once

#include "engine/content/DataAsset.h"
#include "engine/content/TypeRegistry.h"

namespace game {

/// A kind of collectable and the score it pays.
class CollectableSO : public engine::DataAsset {
public:
    int value = 0;
    static void Reflect(engine::TypeBuilder<CollectableSO>& t);
};

} // namespace game

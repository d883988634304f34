#pragma once

#include "engine/content/DataAsset.h"
#include "engine/content/TypeRegistry.h"
#include "game/looks/content/SituationSO.h"

#include <vector>

namespace game::situations {

/// The catalogue of situations the level editor offers, in authored order. Not read in play.
class SituationRefsSO : public engine::DataAsset {
public:
    static constexpr const char* DEFAULT_NAME = "New SituationRefs";
    static constexpr const char* MENU_PATH = "Scriptable Objects/Situation Refs";

    std::vector<engine::Ref<SituationSO>> situationSOList;

    /// Every entry must resolve to a SituationSO.
    bool OnLoaded(std::string& error) override;
    static void Reflect(engine::TypeBuilder<SituationRefsSO>& t);
};

} // namespace game::situations

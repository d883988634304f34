#pragma once

#include "engine/content/DataAsset.h"
#include "engine/content/TypeRegistry.h"
#include "game/looks/content/PropSO.h"

#include <vector>

namespace game::props {

/// The catalogue of props the level editor offers, in authored order. Not read in play.
class PropRefsSO : public engine::DataAsset {
public:
    static constexpr const char* DEFAULT_NAME = "New PropRefs";
    static constexpr const char* MENU_PATH = "Scriptable Objects/Prop Refs";

    std::vector<engine::Ref<PropSO>> propSOList;

    /// Every entry must resolve to a PropSO.
    bool OnLoaded(std::string& error) override;
    static void Reflect(engine::TypeBuilder<PropRefsSO>& t);
};

} // namespace game::props

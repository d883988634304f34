#pragma once

#include "engine/content/DataAsset.h"
#include "engine/content/TypeRegistry.h"
#include "game/looks/content/RoadSO.h"

#include <vector>

namespace game::roads {

/// The catalogue of roads the level editor offers, in authored order. Not read in play.
class RoadRefsSO : public engine::DataAsset {
public:
    static constexpr const char* DEFAULT_NAME = "New RoadRefs";
    static constexpr const char* MENU_PATH = "Scriptable Objects/Road Refs";

    std::vector<engine::Ref<RoadSO>> roadSOList;

    /// Every entry must resolve to a RoadSO.
    bool OnLoaded(std::string& error) override;
    static void Reflect(engine::TypeBuilder<RoadRefsSO>& t);
};

} // namespace game::roads

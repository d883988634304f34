#pragma once

#include "engine/content/DataAsset.h"
#include "engine/content/TypeRegistry.h"
#include "game/looks/content/PathSO.h"

#include <vector>

namespace game::paths {

/// The catalogue of paths the level editor offers, in authored order. Not read in play.
class PathRefsSO : public engine::DataAsset {
public:
    static constexpr const char* DEFAULT_NAME = "New PathRefs";
    static constexpr const char* MENU_PATH = "Scriptable Objects/Path Refs";

    std::vector<engine::Ref<PathSO>> pathSOList;

    /// Every entry must resolve to a PathSO.
    bool OnLoaded(std::string& error) override;
    static void Reflect(engine::TypeBuilder<PathRefsSO>& t);
};

} // namespace game::paths

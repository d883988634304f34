#pragma once

#include "engine/content/DataAsset.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"

namespace game::roads {

/// Names a road piece, as an object template, for the level editor's lists. Not read in play.
class RoadSO : public engine::DataAsset {
public:
    /// The file name a new asset of this kind gets in the editor.
    static constexpr const char* DEFAULT_NAME = "New Road";
    /// Where the editor's create menu offers it.
    static constexpr const char* MENU_PATH = "Scriptable Objects/Road";

    engine::Ref<engine::GameObject> roadPrefab;

    /// An entry must name its template.
    bool OnLoaded(std::string& error) override;
    static void Reflect(engine::TypeBuilder<RoadSO>& t);
};

} // namespace game::roads

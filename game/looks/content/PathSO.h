#pragma once

#include "engine/content/DataAsset.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"

namespace game::paths {

/// Names a path piece the vehicle can follow, as an object template, for the level editor's lists. Not read
/// in play.
class PathSO : public engine::DataAsset {
public:
    /// The file name a new asset of this kind gets in the editor.
    static constexpr const char* DEFAULT_NAME = "New Path";
    /// Where the editor's create menu offers it.
    static constexpr const char* MENU_PATH = "Scriptable Objects/Path";

    engine::Ref<engine::GameObject> pathPrefab;

    /// An entry must name its template.
    bool OnLoaded(std::string& error) override;
    static void Reflect(engine::TypeBuilder<PathSO>& t);
};

} // namespace game::paths

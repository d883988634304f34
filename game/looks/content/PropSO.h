#pragma once

#include "engine/content/DataAsset.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"

namespace game::props {

/// Names a prop: scenery that does not take part in play, as an object template, for the level editor's
/// lists. Not read in play.
class PropSO : public engine::DataAsset {
public:
    /// The file name a new asset of this kind gets in the editor.
    static constexpr const char* DEFAULT_NAME = "New Prop";
    /// Where the editor's create menu offers it.
    static constexpr const char* MENU_PATH = "Scriptable Objects/Prop";

    engine::Ref<engine::GameObject> propPrefab;

    /// An entry must name its template.
    bool OnLoaded(std::string& error) override;
    static void Reflect(engine::TypeBuilder<PropSO>& t);
};

} // namespace game::props

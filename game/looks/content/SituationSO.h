#pragma once

#include "engine/content/DataAsset.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"

namespace game::situations {

/// Names a situation: a stretch of level built around one obstacle or machine, as an object template, for the
/// level editor's lists. Not read in play.
class SituationSO : public engine::DataAsset {
public:
    /// The file name a new asset of this kind gets in the editor.
    static constexpr const char* DEFAULT_NAME = "New Situation";
    /// Where the editor's create menu offers it.
    static constexpr const char* MENU_PATH = "Scriptable Objects/Situation";

    engine::Ref<engine::GameObject> situationPrefab;

    /// An entry must name its template.
    bool OnLoaded(std::string& error) override;
    static void Reflect(engine::TypeBuilder<SituationSO>& t);
};

} // namespace game::situations

#pragma once

#include "engine/content/DataAsset.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"

namespace game::puzzles {

/// Names a puzzle: an obstacle with the control that clears it, as an object template, for the level editor's
/// lists. Not read in play.
class PuzzleSO : public engine::DataAsset {
public:
    /// The file name a new asset of this kind gets in the editor.
    static constexpr const char* DEFAULT_NAME = "New Puzzle";
    /// Where the editor's create menu offers it.
    static constexpr const char* MENU_PATH = "Scriptable Objects/Puzzle";

    engine::Ref<engine::GameObject> puzzlePrefab;

    /// An entry must name its template.
    bool OnLoaded(std::string& error) override;
    static void Reflect(engine::TypeBuilder<PuzzleSO>& t);
};

} // namespace game::puzzles

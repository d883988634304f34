#pragma once

#include "engine/content/DataAsset.h"
#include "engine/content/TypeRegistry.h"
#include "game/looks/content/PuzzleSO.h"

#include <vector>

namespace game::puzzles {

/// The catalogue of puzzles the level editor offers, in authored order. Not read in play.
class PuzzleRefsSO : public engine::DataAsset {
public:
    static constexpr const char* DEFAULT_NAME = "New PuzzleRefs";
    static constexpr const char* MENU_PATH = "Scriptable Objects/Puzzle Refs";

    std::vector<engine::Ref<PuzzleSO>> puzzleSOList;

    /// Every entry must resolve to a PuzzleSO.
    bool OnLoaded(std::string& error) override;
    static void Reflect(engine::TypeBuilder<PuzzleRefsSO>& t);
};

} // namespace game::puzzles

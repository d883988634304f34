/*
 * Binds the puzzle's prefab reference and rejects an asset without one.
 */
#include "game/looks/content/PuzzleSO.h"

namespace game::puzzles {

bool PuzzleSO::OnLoaded(std::string& error) {
    if (!puzzlePrefab) {
        // Names the field and shows the expected form of the reference in the content.
        error = "/puzzlePrefab: a puzzle names the prefab it places ({\"asset\": \"prefabs/...\"})";
        return false;
    }
    return true;
}

void PuzzleSO::Reflect(engine::TypeBuilder<PuzzleSO>& t) {
    t.Field("puzzlePrefab", &PuzzleSO::puzzlePrefab);
}

CLEARWAY_REGISTER(PuzzleSO);

} // namespace game::puzzles

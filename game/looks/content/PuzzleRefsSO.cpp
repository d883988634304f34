/*
 * Checks the puzzle catalogue after loading and binds its list; an empty list passes.
 */
#include "game/looks/content/PuzzleRefsSO.h"

#include <fmt/core.h>

namespace game::puzzles {

bool PuzzleRefsSO::OnLoaded(std::string& error) {
    for (size_t i = 0; i < puzzleSOList.size(); ++i) {
        if (!puzzleSOList[i]) {
            // The index counts from zero, so /puzzleSOList/4 is the fifth entry; later empty ones
            // are not listed.
            error = fmt::format("/puzzleSOList/{}: an empty entry (name a PuzzleSO asset)", i);
            return false;
        }
    }
    return true;
}

void PuzzleRefsSO::Reflect(engine::TypeBuilder<PuzzleRefsSO>& t) {
    t.Field("puzzleSOList", &PuzzleRefsSO::puzzleSOList);
}

CLEARWAY_REGISTER(PuzzleRefsSO);

} // namespace game::puzzles

/*
 * Counts the fails of one level, starting again when another level opens or the visit ends.
 */
#include "game/progress/LevelVisit.h"

namespace game {

void LevelVisit::Opened(int buildIndex) {
    if (buildIndex != s_level) {
        s_level = buildIndex;
        s_fails = 0;
    }
}

void LevelVisit::Failed() {
    ++s_fails;
}

void LevelVisit::End() {
    s_level = -1;
    s_fails = 0;
}

} // namespace game

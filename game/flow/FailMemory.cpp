/*
 * Holds two static stores: failure tallies, found by a linear search on level, cause and object
 * path together, and one slot of fail-screen words that each new note overwrites.
 */
#include "game/flow/FailMemory.h"

#include <algorithm>

namespace game {

int FailMemory::Note(const std::string& level, const LevelFailReason& reason) {
    for (Place& place : s_places) {
        if (place.level == level && place.cause == reason.cause && place.by == reason.by) {
            return ++place.count;
        }
    }
    // The first failure is stored as 1, so a repeat of the same three values returns 2.
    s_places.push_back(Place{level, reason.cause, reason.by, 1});
    return 1;
}

int FailMemory::Count(const std::string& level, const LevelFailReason& reason) {
    for (const Place& place : s_places) {
        if (place.level == level && place.cause == reason.cause && place.by == reason.by) {
            return place.count;
        }
    }
    return 0;
}

bool FailMemory::RepeatedIn(const std::string& level, int times) {
    // Tallies are not summed: two places that failed once each do not satisfy `times` = 2.
    return std::any_of(s_places.begin(), s_places.end(),
                       [&](const Place& place) { return place.level == level && place.count >= times; });
}

void FailMemory::NoteWords(const std::string& level, const std::string& line, const std::string& tip) {
    s_words = Words{level, line, tip};
}

bool FailMemory::TakeWords(const std::string& level, std::string& line, std::string& tip) {
    Words words = std::move(s_words);
    // Emptied before the check, so a call for another level also discards the words.
    s_words = {};
    if (words.level.empty() || words.level != level || (words.line.empty() && words.tip.empty())) {
        return false;
    }
    line = std::move(words.line);
    tip = std::move(words.tip);
    return true;
}

void FailMemory::Forget() {
    s_places.clear();
    s_words = {};
}

} // namespace game

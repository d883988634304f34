#include "game/flow/FailMemory.h"

#include <algorithm>

namespace game {

int FailMemory::Note(const std::string& level, const LevelFailReason& reason) {
    for (Place& place : s_places) {
        if (place.level == level && place.cause == reason.cause && place.by == reason.by) {
            return ++place.count;
        }
    }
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
    return std::any_of(s_places.begin(), s_places.end(),
                       [&](const Place& place) { return place.level == level && place.count >= times; });
}

void FailMemory::Forget() {
    s_places.clear();
}

} // namespace game

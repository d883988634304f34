/*
 * Holds a level's own fail tips and answers with the first that matches. The enabled instance puts
 * itself in s_current, and OnValidate refuses lists with tips that could not show.
 */
#include "game/ui/LevelFailTips.h"

namespace game {

// Null means no tip applies, which sends LevelFailPanel::TipFor on to its defaults.
const std::string* LevelFailTips::TipFor(const LevelFailReason& reason) const {
    for (const FailLine& tip : _tips) {
        if (tip.Matches(reason)) {
            return &tip.text;
        }
    }
    return nullptr;
}

void LevelFailTips::OnEnable() {
    s_current = this;
}

void LevelFailTips::OnDisable() {
    // If another instance was enabled in the meantime, it stays current.
    if (s_current == this) {
        s_current = nullptr;
    }
}

bool LevelFailTips::OnValidate(std::string& problem) const {
    for (size_t i = 0; i < _tips.size(); ++i) {
        const FailLine& tip = _tips[i];
        // None is what a level that has not failed carries: a tip for it would never show.
        if (tip.cause == LevelFailCause::None) {
            problem = "/_tips/" + std::to_string(i) +
                      "/cause: a tip needs a cause the level can fail with (RoadLost, Hit, Fell, Stuck)";
            return false;
        }
        if (tip.text.empty()) {
            problem = "/_tips/" + std::to_string(i) + "/text: a tip says something; this one is empty";
            return false;
        }
        // An earlier "Car" hides a later "RedCar" of the same cause, as every path containing the
        // second contains the first. An earlier empty byContains hides all later ones of its
        // cause.
        for (size_t j = 0; j < i; ++j) {
            if (_tips[j].cause == tip.cause &&
                tip.byContains.find(_tips[j].byContains) != std::string::npos) {
                problem = "/_tips/" + std::to_string(i) + ": never shown, tip " + std::to_string(j) +
                          " before it already answers every failure it would";
                return false;
            }
        }
    }
    return true;
}

void LevelFailTips::Reflect(engine::TypeBuilder<LevelFailTips>& t) {
    t.Field("_tips", &LevelFailTips::_tips);
}

CLEARWAY_REGISTER(LevelFailTips);

} // namespace game

/*
 * Draws one level's node and passes taps on it to the map. Show sets both the look and the stored
 * index, state and stars; until it has run with a map, clicks do nothing. The map pointer is not
 * owned, and whether a tap counts is decided in LevelMap::NodeTapped.
 */
#include "game/map/MapNode.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/map/LevelMap.h"
#include "game/map/LevelTheme.h"

#include <string>

namespace game {

namespace {
// Scales the colour but leaves alpha, so a locked node darkens without turning see-through.
glm::vec4 Shaded(const glm::vec4& c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
} // namespace

void MapNode::Show(LevelMap* map, int buildIndex, int levelNumber, const LevelTheme& theme,
                   MapNodeState state, int stars) {
    _map = map;
    _buildIndex = buildIndex;
    _state = state;
    _starCount = stars;
    const float k = state == MapNodeState::Locked ? _lockedShade : 1.0f;
    if (engine::Image* edge = _edge.Get()) {
        edge->SetColor(Shaded(glm::vec4(glm::vec3(theme.ground), 1.0f), k));
    }
    if (engine::Image* face = _face.Get()) {
        // The theme's own alpha is dropped, so a camera's clear colour with alpha 0 still gives a
        // solid face.
        face->SetColor(Shaded(glm::vec4(glm::vec3(theme.sky), 1.0f), k));
    }
    if (engine::Image* ring = _ring.Get()) {
        ring->GetGameObject().SetActive(state == MapNodeState::Current);
    }
    if (engine::Text* number = _number.Get()) {
        number->SetText(std::to_string(levelNumber));
        // The number reads on every sky: dark on a light one, white on the night's.
        const glm::vec3 sky(theme.sky);
        // Brightness weighted by channel: the default sky gives 0.165 + 0.472 + 0.107, about 0.74,
        // so its number is dark.
        const float light = 0.3f * sky.r + 0.59f * sky.g + 0.11f * sky.b;
        number->SetColor(light > 0.5f ? glm::vec4(0.1f, 0.12f, 0.2f, 1.0f) : glm::vec4(1.0f));
        number->GetGameObject().SetActive(state != MapNodeState::Locked);
    }
    if (engine::GameObject* lock = _lock.Get()) {
        lock->SetActive(state == MapNodeState::Locked);
    }
    for (size_t i = 0; i < _stars.size(); ++i) {
        if (engine::Image* star = _stars[i].Get()) {
            // A level not yet finished shows no empty row: stars belong to what was played.
            star->GetGameObject().SetActive(state == MapNodeState::Finished ||
                                            (state == MapNodeState::Current && stars > 0));
            // With two stars earned, places 0 and 1 are filled and place 2 is drawn as empty.
            star->SetColor(static_cast<int>(i) < stars ? _starOn : _starOff);
        }
    }
}

void MapNode::OnPointerClick(const engine::PointerEventData& data) {
    if (_map) {
        _map->NodeTapped(*this, data.position);
    }
}

void MapNode::Reflect(engine::TypeBuilder<MapNode>& t) {
    t.Field("_edge", &MapNode::_edge).Required();
    t.Field("_face", &MapNode::_face).Required();
    t.Field("_ring", &MapNode::_ring);
    t.Field("_number", &MapNode::_number).Required();
    t.Field("_lock", &MapNode::_lock);
    t.Field("_stars", &MapNode::_stars);
    t.Field("_starOn", &MapNode::_starOn);
    t.Field("_starOff", &MapNode::_starOff);
    t.Field("_lockedShade", &MapNode::_lockedShade).Range(0.0f, 1.0f);
}

CLEARWAY_REGISTER(MapNode);

} // namespace game

#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

class LevelMap;
struct LevelTheme;

/// What a level's node on the map offers.
enum class MapNodeState { Locked = 0, Current = 1, Finished = 2 };

/// One level on the level map: a disc in the level's ground colour around its sky colour, its
/// number, the stars it earned (drawn filled, the rest as empty shapes), a lock while it cannot be
/// played yet and a ring round the campaign's current level. A tap is handed to the map, which
/// knows whether the press was a tap or the start of a drag.
class MapNode : public engine::Component, public engine::IPointerClickHandler {
public:
    engine::Ref<engine::Image> _edge;
    engine::Ref<engine::Image> _face;
    engine::Ref<engine::Image> _ring;
    engine::Ref<engine::Text> _number;
    engine::Ref<engine::GameObject> _lock;
    std::vector<engine::Ref<engine::Image>> _stars;
    glm::vec4 _starOn{1.0f, 0.82f, 0.2f, 1.0f};
    glm::vec4 _starOff{0.1f, 0.12f, 0.2f, 0.45f};
    /// A locked node is drawn in its colours times this.
    float _lockedShade = 0.6f;

    /// Shows one level: its build index, theme, state and stars.
    void Show(LevelMap* map, int buildIndex, int levelNumber, const LevelTheme& theme, MapNodeState state,
              int stars);
    int BuildIndex() const { return _buildIndex; }
    MapNodeState State() const { return _state; }
    int Stars() const { return _starCount; }

    void OnPointerClick(const engine::PointerEventData& data) override;
    static void Reflect(engine::TypeBuilder<MapNode>& t);

private:
    LevelMap* _map = nullptr;
    int _buildIndex = -1;
    MapNodeState _state = MapNodeState::Locked;
    int _starCount = 0;
};

} // namespace game

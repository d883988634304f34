#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/ui/PointerEventData.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine {
class Graphic;
class RectTransform;
class Text;
} // namespace engine

namespace game {

class MapNode;

/// The level map: one node per campaign level of the build list, made at load from `_nodeTemplate`
/// and laid along a winding road from the bottom (level 1) up, with `_dotsBetween` road dots from
/// `_dotTemplate` between each two in the colour of the level they lead to. The node strip
/// (`_content`) scrolls by drag with a fling that slows and stops at the ends; a press that moves
/// more than `_tapSlop` reference units is a drag, and its release taps nothing.
///
/// Tapping a finished level plays it again (LevelPlay::PlayFromMap), the current one plays the
/// campaign, a locked one is refused with the denied sound, a buzz and a shake. The map opens at
/// the current level and fades in from `_fade` like the level's own arrival.
class LevelMap : public engine::Component,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IDragHandler {
public:
    engine::Ref<engine::RectTransform> _content;
    engine::Ref<engine::GameObject> _nodeTemplate;
    engine::Ref<engine::GameObject> _dotTemplate;
    engine::Ref<engine::Text> _totalStarsText;
    /// Covers the map as it opens and fades out (optional).
    engine::Ref<engine::Graphic> _fade;
    float _fadeSeconds = 0.3f;
    /// Reference units between two levels up the strip, from the strip's ends to the first and last.
    float _spacing = 300.0f;
    float _margin = 260.0f;
    /// How far the road swings left and right of the middle.
    float _swing = 230.0f;
    int _dotsBetween = 3;
    float _tapSlop = 30.0f;
    /// How fast a fling slows (per second) and the fastest it may start (units a second).
    float _flingDecay = 3.5f;
    float _maxFling = 9000.0f;
    float _shakeSeconds = 0.35f;
    float _shakeDistance = 18.0f;

    /// The nodes in level order.
    const std::vector<engine::Ref<MapNode>>& Nodes() const { return _nodes; }
    /// How far the strip is scrolled (0 = the first level at the bottom; negative moves it down to
    /// show later levels), and its limit for the current screen.
    float Scroll() const { return _scroll; }
    float MinScroll() const;
    bool Flinging() const { return _velocity != 0.0f; }
    /// The last press was a drag.
    bool Dragged() const { return _dragged; }

    /// Bound to the PLAY button: back to the campaign's level.
    void PlayCampaign();
    /// A node was tapped (ignored when the press turned into a drag).
    void NodeTapped(MapNode& node, const glm::vec2& screen);

    void OnCreate() override;
    void OnTick() override;
    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;
    void OnDrag(const engine::PointerEventData& data) override;
    static void Reflect(engine::TypeBuilder<LevelMap>& t);

private:
    void Build();
    void Refused(MapNode& node, const glm::vec2& screen);
    /// Screen pixels per reference unit.
    float PixelsPerUnit() const;
    float ViewHeight() const;
    void ScrollTo(float scroll);
    glm::vec2 NodePlace(int index) const;

    std::vector<engine::Ref<MapNode>> _nodes;
    float _scroll = 0.0f;
    float _velocity = 0.0f;
    bool _opened = false;
    bool _held = false;
    bool _dragged = false;
    double _lastDragTime = 0.0;
    double _fadeLeft = 0.0;
    engine::Ref<engine::RectTransform> _shaking;
    glm::vec2 _shakeRest{0.0f};
    double _shakeLeft = 0.0;
};

} // namespace game

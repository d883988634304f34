/*
 * Draws the campaign as a vertical road of level nodes and lets the player scroll it and pick a
 * level. Creation lays out dots and nodes once; the first tick with a known view height then
 * scrolls to the campaign's level. Pointer events set the held and dragged flags, the scroll and
 * the velocity, while the tick carries on a released fling and runs the shake and the fade.
 * Scrolling goes through ScrollTo, which keeps the strip within its ends. Nodes report taps back
 * here, where the drag flag decides whether they count.
 */
#include "game/map/LevelMap.h"

#include "engine/content/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/event/MethodRegistry.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/haptics/VibrationUtils.h"
#include "game/audio/SoundManager.h"
#include "game/map/LevelTheme.h"
#include "game/map/MapNode.h"
#include "game/progress/LevelPlay.h"
#include "game/progress/LevelRecords.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace game {

namespace {
/// A finger held still this long before letting go throws nothing.
constexpr double FLING_HOLD_SECONDS = 0.1;
/// Below this (units a second) a fling has stopped.
constexpr float FLING_STOP = 20.0f;
} // namespace

// Pointer positions come in pixels while scrolling works in reference units: 2400 pixels over a
// rect 1920 units high give 1.25. Before layout it answers 1, and never 0, as OnDrag divides by
// it.
float LevelMap::PixelsPerUnit() const {
    const auto* rect = GetComponent<engine::RectTransform>();
    if (!rect || rect->RectSize().y <= 0.0f) {
        return 1.0f;
    }
    return std::max(1e-3f, rect->ScreenSize().y / rect->RectSize().y);
}

float LevelMap::ViewHeight() const {
    const auto* rect = GetComponent<engine::RectTransform>();
    return rect ? rect->RectSize().y : 0.0f;
}

// The lowest scroll, 0 or less: a 3220 unit strip in a 1920 unit view gives -1300. A strip shorter
// than the view gives 0, so the lower bound of the clamps never passes the upper one.
float LevelMap::MinScroll() const {
    const engine::RectTransform* content = _content.Get();
    const float height = content ? content->SizeDelta().y : 0.0f;
    return std::min(0.0f, ViewHeight() - height);
}

// With the default sizes index 0 lies at (0, 260) and index 1 at about (173, 560), as sin(0.85) is
// about 0.75.
glm::vec2 LevelMap::NodePlace(int index) const {
    // A road that winds: the swing follows a slow sine, so neighbours stay an even step apart.
    const float k = static_cast<float>(index);
    return {_swing * std::sin(k * 0.85f), _margin + k * _spacing};
}

// Zeroes _velocity when the target lies outside the ends, so a caller that still needs the pace
// has to save it first, as OnDrag does.
void LevelMap::ScrollTo(float scroll) {
    const float clamped = std::clamp(scroll, MinScroll(), 0.0f);
    if (clamped != scroll) {
        _velocity = 0.0f; // a fling stops at the end of the road
    }
    _scroll = clamped;
    if (engine::RectTransform* content = _content.Get()) {
        content->SetAnchoredPosition({content->AnchoredPosition().x, _scroll});
    }
}

void LevelMap::OnCreate() {
    Build();
    if (engine::Graphic* fade = _fade.Get()) {
        fade->GetGameObject().SetActive(true);
        fade->SetAlpha(1.0f);
        _fadeLeft = _fadeSeconds;
    }
}

// Appends to _nodes without clearing it, so a second call would double the map. Without a world,
// strip or node template it leaves the map empty.
void LevelMap::Build() {
    engine::World* world = engine::World::Current();
    engine::RectTransform* content = _content.Get();
    const engine::GameObject* nodeTemplate = _nodeTemplate.Get();
    if (!world || !content || !nodeTemplate) {
        return;
    }
    // The level range is checked against the build where it is read (LevelRecords).
    const int count = LevelRecords::LevelCount();
    const int first = LevelRecords::FirstLevelSceneIndex();
    const int current = LevelRecords::CampaignSceneIndex();
    // Margins at both ends plus one step between neighbours: ten levels take 520 + 9 * 300 = 3220
    // units.
    content->SetSizeDelta(
        {content->SizeDelta().x, 2.0f * _margin + static_cast<float>(std::max(0, count - 1)) * _spacing});

    std::vector<LevelTheme> themes(static_cast<size_t>(count));
    std::string error;
    for (int i = 0; i < count; ++i) {
        const std::string& path = world->BuildList()[static_cast<size_t>(first + i)];
        if (!LevelTheme::Read(world->Assets(), path, themes[static_cast<size_t>(i)], error)) {
            engine::Log::Warning(fmt::format("LevelMap: {}: the level's colours cannot be read, the node "
                                             "takes the default ones: {}",
                                             path, error));
        }
    }
    auto stateOf = [&](int buildIndex) {
        if (buildIndex == current) {
            return MapNodeState::Current;
        }
        // Open without stars: passed by the campaign before stars were kept, or in an earlier round.
        return LevelRecords::IsUnlocked(buildIndex) ? MapNodeState::Finished : MapNodeState::Locked;
    };

    // Dots first: the nodes are drawn over the road that joins them.
    if (const engine::GameObject* dotTemplate = _dotTemplate.Get()) {
        for (int i = 1; i < count; ++i) {
            const glm::vec2 from = NodePlace(i - 1);
            const glm::vec2 to = NodePlace(i);
            const bool locked = stateOf(first + i) == MapNodeState::Locked;
            glm::vec4 color = themes[static_cast<size_t>(i)].ground;
            if (locked) {
                color = {color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, 0.6f};
            }
            for (int d = 1; d <= _dotsBetween; ++d) {
                engine::GameObject* dot = engine::Instantiate(*dotTemplate, &content->GetTransform());
                if (!dot) {
                    continue;
                }
                dot->SetName(fmt::format("Dot{}_{}", i, d));
                // Dividing by one more than the dot count keeps the dots off the nodes: three dots
                // sit at 0.25, 0.5 and 0.75 of the way.
                const float t = static_cast<float>(d) / static_cast<float>(_dotsBetween + 1);
                if (auto* rect = dot->GetComponent<engine::RectTransform>()) {
                    rect->SetAnchoredPosition(from + (to - from) * t);
                }
                if (auto* image = dot->GetComponent<engine::Image>()) {
                    image->SetColor(color);
                }
            }
        }
    }
    _nodes.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        engine::GameObject* copy = engine::Instantiate(*nodeTemplate, &content->GetTransform());
        // A copy without a MapNode gets no entry in _nodes, so find a level by BuildIndex rather
        // than by its place in the list.
        MapNode* node = copy ? copy->GetComponent<MapNode>() : nullptr;
        if (!node) {
            continue;
        }
        const int buildIndex = first + i;
        // Named after its level, so traces and tests tell the nodes apart.
        copy->SetName(fmt::format("Level{}", i + 1));
        if (auto* rect = copy->GetComponent<engine::RectTransform>()) {
            rect->SetAnchoredPosition(NodePlace(i));
        }
        node->Show(this, buildIndex, i + 1, themes[static_cast<size_t>(i)], stateOf(buildIndex),
                   LevelRecords::Get(buildIndex).stars);
        _nodes.emplace_back(node);
    }
    if (engine::Text* total = _totalStarsText.Get()) {
        const int stars = count > 0 ? LevelRecords::TotalStars() : 0;
        total->SetText(fmt::format("{} / {}", stars, count * LevelRecords::MAX_STARS));
    }
}

void LevelMap::OnTick() {
    const float dt = engine::Time::DeltaTime();
    if (!_opened && ViewHeight() > 0.0f) {
        // Once laid out: open with the campaign's level in the middle of the view.
        _opened = true;
        const int current = LevelRecords::CampaignSceneIndex() - LevelRecords::FirstLevelSceneIndex();
        // In a 1920 unit view index 4 lies at 1460, so the scroll becomes 960 - 1460 = -500. Index
        // 0 would ask for +700 and is clamped to 0.
        ScrollTo(ViewHeight() * 0.5f - NodePlace(std::max(0, current)).y);
    }
    if (!_held && _velocity != 0.0f) {
        // ScrollTo may zero the velocity at an end; the check after it keeps the saved pace from
        // bringing the fling back.
        const float before = _velocity;
        ScrollTo(_scroll + _velocity * dt);
        if (_velocity != 0.0f) {
            // Decaying by dt slows a fling alike at any frame rate: at 3.5 per second, 2000 units
            // a second falls below FLING_STOP after about 1.3 seconds. The threshold is needed
            // because the decay itself never reaches 0.
            _velocity = before * std::exp(-_flingDecay * dt);
            if (std::abs(_velocity) < FLING_STOP) {
                _velocity = 0.0f;
            }
        }
    } else if (!_held) {
        // A screen turned or resized moves the ends: stay inside them.
        const float clamped = std::clamp(_scroll, MinScroll(), 0.0f);
        if (clamped != _scroll) {
            ScrollTo(clamped);
        }
    }
    if (_shakeLeft > 0.0) {
        _shakeLeft = std::max(0.0, _shakeLeft - dt);
        if (engine::RectTransform* rect = _shaking.Get()) {
            // The swing shrinks with the time left: halfway through 0.35 seconds k is 0.5 and the
            // offset is sin(10.5) * 18 * 0.5, about -7.9 units. On the last step the node is put
            // exactly on its rest place.
            const float k = static_cast<float>(_shakeLeft / std::max(1e-3f, _shakeSeconds));
            const float wobble = std::sin(static_cast<float>(_shakeLeft) * 60.0f) * _shakeDistance * k;
            rect->SetAnchoredPosition(_shakeRest + glm::vec2(_shakeLeft > 0.0 ? wobble : 0.0f, 0.0f));
        }
    }
    if (_fadeLeft > 0.0) {
        _fadeLeft = std::max(0.0, _fadeLeft - dt);
        if (engine::Graphic* fade = _fade.Get()) {
            fade->SetAlpha(static_cast<float>(_fadeLeft / std::max(1e-3f, _fadeSeconds)));
            if (_fadeLeft <= 0.0) {
                fade->GetGameObject().SetActive(false);
            }
        }
    }
}

// _dragged is cleared here and not on release, so a tap reported after the finger lifts still sees
// that the press was a drag.
void LevelMap::OnPointerDown(const engine::PointerEventData&) {
    _held = true;
    _dragged = false;
    _velocity = 0.0f; // a finger on a moving map holds it
}

void LevelMap::OnDrag(const engine::PointerEventData& data) {
    const float ppu = PixelsPerUnit();
    // Measured from the press point, so a slow drag adds up past the slop too. Once over it, the
    // press stays a drag even if the finger comes back.
    if (!_dragged && std::abs(data.position.y - data.pressPosition.y) / ppu > _tapSlop) {
        _dragged = true;
    }
    if (!_dragged) {
        return;
    }
    const float moved = data.delta.y / ppu;
    const float dt = std::max(1e-3f, engine::Time::DeltaTime());
    // Averages the new pace with the old one to smooth out jitter: from rest, two events at 1000
    // units a second give 500, then 750.
    _velocity = 0.5f * _velocity + 0.5f * (moved / dt);
    _lastDragTime = engine::Time::GameTime();
    const float velocity = _velocity;
    ScrollTo(_scroll + moved);
    _velocity = velocity; // the end stops a fling, not the finger's pace
}

// A press that never became a drag, or a finger that rested before lifting, leaves no velocity;
// otherwise OnTick takes it up as a fling, limited in both directions.
void LevelMap::OnPointerUp(const engine::PointerEventData&) {
    _held = false;
    if (!_dragged || engine::Time::GameTime() - _lastDragTime > FLING_HOLD_SECONDS) {
        _velocity = 0.0f;
    }
    _velocity = std::clamp(_velocity, -_maxFling, _maxFling);
}

void LevelMap::NodeTapped(MapNode& node, const glm::vec2& screen) {
    if (_dragged) {
        return;
    }
    // The node's state dates from Build, so the records are asked again before the level is
    // played.
    if (node.State() == MapNodeState::Locked || !LevelRecords::IsUnlocked(node.BuildIndex())) {
        Refused(node, screen);
        return;
    }
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlayClick(screen.x);
    }
    tools::VibrationUtils::VibrateDevice(tools::VibrationScale::Light);
    LevelPlay::PlayFromMap(node.BuildIndex());
}

void LevelMap::Refused(MapNode& node, const glm::vec2& screen) {
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->PlayDenied(screen.x);
    }
    tools::VibrationUtils::VibrateDevice(tools::VibrationScale::Medium);
    auto* rect = node.GetComponent<engine::RectTransform>();
    if (!rect) {
        return;
    }
    // Must come before the rest place is read below: when the same node is tapped again during its
    // shake, the wobbled place would otherwise be stored as its rest place.
    if (engine::RectTransform* previous = _shaking.Get(); previous && _shakeLeft > 0.0) {
        previous->SetAnchoredPosition(_shakeRest); // a second refusal settles the first shake
    }
    _shaking.Reset(rect);
    _shakeRest = rect->AnchoredPosition();
    _shakeLeft = _shakeSeconds;
}

void LevelMap::PlayCampaign() {
    LevelPlay::BackToCampaign();
}

// Build needs the strip and the node template, so only these are required; dots, star total and
// fade are checked for null where they are used.
void LevelMap::Reflect(engine::TypeBuilder<LevelMap>& t) {
    t.Field("_content", &LevelMap::_content).Required();
    t.Field("_nodeTemplate", &LevelMap::_nodeTemplate).Required();
    t.Field("_dotTemplate", &LevelMap::_dotTemplate);
    t.Field("_totalStarsText", &LevelMap::_totalStarsText);
    t.Field("_fade", &LevelMap::_fade);
    t.Field("_fadeSeconds", &LevelMap::_fadeSeconds).Range(0.0f, 5.0f);
    t.Field("_spacing", &LevelMap::_spacing).Range(10.0f, 2000.0f);
    t.Field("_margin", &LevelMap::_margin).Range(0.0f, 2000.0f);
    t.Field("_swing", &LevelMap::_swing).Range(0.0f, 1000.0f);
    t.Field("_dotsBetween", &LevelMap::_dotsBetween).Range(0, 10);
    t.Field("_tapSlop", &LevelMap::_tapSlop).Range(0.0f, 500.0f);
    t.Field("_flingDecay", &LevelMap::_flingDecay).Range(0.1f, 100.0f);
    t.Field("_maxFling", &LevelMap::_maxFling).Range(0.0f, 100000.0f);
    t.Field("_shakeSeconds", &LevelMap::_shakeSeconds).Range(0.01f, 5.0f);
    t.Field("_shakeDistance", &LevelMap::_shakeDistance).Range(0.0f, 200.0f);
}

CLEARWAY_REGISTER(LevelMap);
CLEARWAY_REGISTER_METHOD(LevelMap, PlayCampaign);

} // namespace game

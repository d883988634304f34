// The level map through the shipped Map scene and the HUD's MAP buttons: a node per level of the
// build list in that level's own colours, stars, locks and the campaign's level; taps that play,
// refuse or fall through to a drag; the scroll's fling and ends; every screen shape.

#include "engine/camera/Camera.h"
#include "engine/content/AssetDatabase.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/map/LevelMap.h"
#include "game/map/LevelTheme.h"
#include "game/map/MapNode.h"
#include "game/progress/LevelPlay.h"
#include "game/progress/LevelRecords.h"
#include "game/ui/LevelStartPanel.h"
#include "support/GameTestWorld.h"

#include <fmt/format.h>

using namespace engine;
using game::MapNodeState;

namespace {

constexpr int LEVEL_1 = 3;

class LevelMapTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        ASSERT_TRUE(world->LoadBuildList());
        mapIndex = world->MenuSceneIndex("map");
        ASSERT_GT(mapIndex, 0);
    }
    void TearDown() override {
        game::LevelPlay::EndMapReplay();
        Screen::Reset();
        GameTestWorld::TearDown();
    }
    void OpenMap(int w = 1080, int h = 1920) {
        Screen::SetSize(w, h);
        ASSERT_TRUE(world->LoadSceneImmediate(mapIndex)) << world->LastLoadError();
        StepSeconds(0.5); // laid out, scrolled to the campaign's level, faded in
    }
    game::LevelMap* Map() const {
        return world->ActiveScene()->Find("Canvas/Road")->GetComponent<game::LevelMap>();
    }
    game::MapNode* Node(int level) const {
        const auto& nodes = Map()->Nodes();
        return level >= 1 && level <= static_cast<int>(nodes.size()) ? nodes[level - 1].Get() : nullptr;
    }
    static glm::vec2 Middle(const Component& c) {
        const auto* rect = c.GetComponent<RectTransform>();
        return 0.5f * (rect->ScreenMin() + rect->ScreenMax());
    }
    /// Scrolls (by code) so that a node sits in the middle of the view.
    void Centre(int level) {
        const auto* view = Map()->GetComponent<RectTransform>();
        const float dy = 0.5f * (view->ScreenMin().y + view->ScreenMax().y) - Middle(*Node(level)).y;
        // A drag would do the same; the test under it is about the tap, not the scroll.
        auto* content = Map()->_content.Get();
        content->SetAnchoredPosition(content->AnchoredPosition() + glm::vec2(0.0f, dy / PixelsPerUnit()));
        Step();
    }
    float PixelsPerUnit() const {
        const auto* view = Map()->GetComponent<RectTransform>();
        return view->ScreenSize().y / view->RectSize().y;
    }
    /// A press held over `frames` frames while the pointer moves by `by` pixels, then released.
    void Drag(glm::vec2 from, glm::vec2 by, int frames) {
        input->SetPointer(from);
        input->SetButton(0, true);
        Step();
        for (int i = 1; i <= frames; ++i) {
            input->SetPointer(from + by * (static_cast<float>(i) / static_cast<float>(frames)));
            Step();
        }
        input->SetButton(0, false);
        Step();
    }
    int mapIndex = -1;
};

TEST_F(LevelMapTest, ANodePerLevelOfTheBuildShowsItsStarsItsLockAndTheCampaignsLevel) {
    prefs->SetInt("LevelStarsLevel1", 3);
    prefs->SetInt("LevelStarsLevel2", 1);
    prefs->SetInt("LastPlayedSceneIndex", LEVEL_1 + 2);
    prefs->SetInt("LevelStarsLevel9", 7); // out of range: never shown as stars
    OpenMap();
    ASSERT_EQ(static_cast<int>(Map()->Nodes().size()), game::LevelRecords::LevelCount());
    ASSERT_EQ(Map()->Nodes().size(), 20u) << "the shipped build's twenty levels";
    struct Case {
        int level;
        MapNodeState state;
        int stars;
    };
    for (const Case& c : {Case{1, MapNodeState::Finished, 3}, Case{2, MapNodeState::Finished, 1},
                          Case{3, MapNodeState::Current, 0}, Case{4, MapNodeState::Locked, 0},
                          Case{9, MapNodeState::Locked, 0}, Case{20, MapNodeState::Locked, 0}}) {
        SCOPED_TRACE(fmt::format("level {}", c.level));
        game::MapNode* node = Node(c.level);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->BuildIndex(), LEVEL_1 + c.level - 1);
        EXPECT_EQ(node->State(), c.state);
        EXPECT_EQ(node->Stars(), c.stars);
        EXPECT_EQ(node->_lock->ActiveSelf(), c.state == MapNodeState::Locked);
        EXPECT_EQ(node->_ring->GetGameObject().ActiveSelf(), c.state == MapNodeState::Current);
        EXPECT_EQ(node->_number->GetGameObject().ActiveSelf(), c.state != MapNodeState::Locked);
        int lit = 0, shown = 0;
        for (const Ref<Image>& star : node->_stars) {
            shown += star->GetGameObject().ActiveSelf() ? 1 : 0;
            lit += star->GetGameObject().ActiveSelf() && star->Color() == node->_starOn ? 1 : 0;
        }
        EXPECT_EQ(lit, c.stars);
        EXPECT_EQ(shown, c.state == MapNodeState::Finished ? 3 : 0);
    }
    EXPECT_EQ(Node(7)->_number->GetText(), "7");
    EXPECT_EQ(world->ActiveScene()->Find("Canvas/TopBar/Stars/Count")->GetComponent<Text>()->GetText(),
              "4 / 60");
    // Opened at the campaign's level: its node is inside the view.
    const auto* view = Map()->GetComponent<RectTransform>();
    const glm::vec2 at = Middle(*Node(3));
    EXPECT_TRUE(at.y > view->ScreenMin().y && at.y < view->ScreenMax().y) << at.y;
}

TEST_F(LevelMapTest, EachNodeTakesItsLevelsSkyAndGroundFromTheLevelsOwnScene) {
    // The three ways a level authors its ground: the grass material as it is (level 1), a preset
    // (level 4's canyon sand) and a colour of its own (level 20's night).
    for (int level : {1, 4, 20}) {
        prefs->SetInt(fmt::format("LevelStarsLevel{}", level), 1); // finished: drawn at full colour
    }
    Material* grass = world->Assets().Load<Material>("materials/Grass");
    ASSERT_NE(grass, nullptr);
    struct Case {
        int level;
        glm::vec4 ground;
    };
    const Case cases[] = {{1, grass->GetColor(Material::PropertyToId("_BaseColor"))},
                          {4, {0.8f, 0.5f, 0.32f, 1.0f}},
                          {20, {0.09f, 0.11f, 0.14f, 1.0f}}};
    std::vector<glm::vec4> skies;
    for (const Case& c : cases) {
        ASSERT_TRUE(world->LoadSceneImmediate(LEVEL_1 + c.level - 1));
        Step();
        ASSERT_NE(Camera::Main(), nullptr);
        skies.push_back(Camera::Main()->ClearColor());
    }
    OpenMap();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(fmt::format("level {}", cases[i].level));
        const game::MapNode* node = Node(cases[i].level);
        EXPECT_EQ(glm::vec3(node->_face->Color()), glm::vec3(skies[i]));
        EXPECT_EQ(glm::vec3(node->_edge->Color()), glm::vec3(cases[i].ground));
    }
    EXPECT_NE(glm::vec3(Node(1)->_face->Color()), glm::vec3(Node(20)->_face->Color()));
}

TEST_F(LevelMapTest, AThemeThatCannotBeReadKeepsTheDefaultColours) {
    game::LevelTheme theme;
    std::string error;
    EXPECT_FALSE(game::LevelTheme::Read(world->Assets(), "scenes/NoSuchLevel.scene.json", theme, error));
    EXPECT_NE(error.find("NoSuchLevel"), std::string::npos) << error;
    // A scene with neither a camera rig nor a ground (the map itself) reads, and keeps the defaults.
    const game::LevelTheme defaults;
    EXPECT_TRUE(game::LevelTheme::Read(world->Assets(), "scenes/Map.scene.json", theme, error)) << error;
    EXPECT_EQ(theme.sky, defaults.sky);
    EXPECT_EQ(theme.ground, defaults.ground);
}

TEST_F(LevelMapTest, AStoredFirstLevelThisBuildCannotHaveDrawsTheBuildsLevelsWithAWarning) {
    for (int first : {-5, 400}) {
        SCOPED_TRACE(first);
        prefs->SetInt("FirstLevelSceneIndex", first);
        OpenMap();
        EXPECT_EQ(Map()->Nodes().size(), 20u) << "the build's own levels";
        EXPECT_EQ(world->ActiveScene()->Find("Canvas/TopBar/Stars/Count")->GetComponent<Text>()->GetText(),
                  "0 / 60");
    }
    EXPECT_TRUE(logs.Contains("'FirstLevelSceneIndex' is -5, not a scene of this build", LogLevel::Warning));
}

TEST_F(LevelMapTest, AFinishedLevelPlaysFromTheMapTheCurrentPlaysTheCampaignALockedOneIsRefused) {
    prefs->SetInt("LevelStarsLevel1", 2);
    prefs->SetInt("LevelStarsLevel2", 3);
    prefs->SetInt("LastPlayedSceneIndex", LEVEL_1 + 2);
    OpenMap();

    // Locked: no load, the denied buzz's shake, and the node comes back to its place.
    Centre(4);
    game::MapNode* locked = Node(4);
    const glm::vec2 rest = locked->GetComponent<RectTransform>()->AnchoredPosition();
    Tap(Middle(*locked));
    EXPECT_EQ(world->ActiveSceneIndex(), mapIndex);
    EXPECT_NE(locked->GetComponent<RectTransform>()->AnchoredPosition(), rest) << "shakes";
    StepSeconds(0.5);
    EXPECT_EQ(locked->GetComponent<RectTransform>()->AnchoredPosition(), rest);

    // Finished: played again from the map, the campaign left where it was.
    Centre(2);
    Tap(Middle(*Node(2)));
    EXPECT_EQ(world->ActiveSceneIndex(), LEVEL_1 + 1);
    EXPECT_TRUE(game::LevelPlay::IsMapReplay());
    EXPECT_EQ(prefs->GetInt("LastPlayedSceneIndex", 0), LEVEL_1 + 2);

    // The current level is the campaign's: no replay.
    OpenMap();
    Centre(3);
    Tap(Middle(*Node(3)));
    EXPECT_EQ(world->ActiveSceneIndex(), LEVEL_1 + 2);
    EXPECT_FALSE(game::LevelPlay::IsMapReplay());

    // PLAY goes back to the campaign's level too.
    OpenMap();
    Tap(Middle(*world->ActiveScene()->Find("Canvas/BottomBar/PlayButton")->GetComponent<Button>()));
    EXPECT_EQ(world->ActiveSceneIndex(), LEVEL_1 + 2);
    EXPECT_FALSE(game::LevelPlay::IsMapReplay());
}

TEST_F(LevelMapTest, ADragScrollsAndFlingsToAStopInsideTheEndsAndItsReleaseTapsNothing) {
    prefs->SetInt("LevelStarsLevel1", 1);
    prefs->SetInt("LastPlayedSceneIndex", LEVEL_1 + 1);
    OpenMap();
    game::LevelMap* map = Map();
    const float opened = map->Scroll();
    EXPECT_LE(map->MinScroll(), opened);
    EXPECT_LE(opened, 0.0f);

    // A slow drag down the screen, begun and ended on a finished node: the strip follows the
    // finger (later levels come up), no fling, and the node is not played.
    const float ppu = PixelsPerUnit();
    const glm::vec2 from = Middle(*Node(1));
    input->SetPointer(from);
    input->SetButton(0, true);
    Step();
    for (int i = 1; i <= 30; ++i) {
        input->SetPointer(from - glm::vec2(0.0f, 10.0f * static_cast<float>(i < 15 ? i : 30 - i)));
        Step();
    }
    StepSeconds(0.2); // held still before letting go: nothing to throw
    input->SetButton(0, false);
    Step();
    EXPECT_EQ(world->ActiveSceneIndex(), mapIndex) << "the drag's release on the node played it";
    EXPECT_TRUE(map->Dragged());
    EXPECT_FALSE(map->Flinging());

    // A quick flick up the screen throws the strip on after the finger leaves; it slows and stops
    // at the first level's end.
    const float before = map->Scroll();
    Drag(Middle(*map), {0.0f, -400.0f}, 4);
    const float released = map->Scroll();
    EXPECT_LT(released, before - 300.0f / ppu);
    EXPECT_TRUE(map->Flinging());
    StepSeconds(3.0);
    EXPECT_FALSE(map->Flinging());
    EXPECT_LT(map->Scroll(), released) << "carried on after the release";
    EXPECT_GE(map->Scroll(), map->MinScroll());

    // Flung hard each way it stops at that end, exactly.
    for (int i = 0; i < 6; ++i) {
        Drag(Middle(*map), {0.0f, -900.0f}, 2);
    }
    StepSeconds(3.0);
    EXPECT_EQ(map->Scroll(), map->MinScroll()) << "the last level's end";
    for (int i = 0; i < 6; ++i) {
        Drag(Middle(*map), {0.0f, 900.0f}, 2);
    }
    StepSeconds(3.0);
    EXPECT_EQ(map->Scroll(), 0.0f) << "the first level's end";

    // A press that wobbles less than the slop is still a tap.
    Centre(2);
    Drag(Middle(*Node(2)), {4.0f, 5.0f}, 3);
    EXPECT_EQ(world->ActiveSceneIndex(), LEVEL_1 + 1) << "the campaign's level 2 plays";
}

TEST_F(LevelMapTest, TheMapFitsEveryScreenShape) {
    prefs->SetInt("LastPlayedSceneIndex", LEVEL_1 + 9);
    const glm::ivec2 shapes[] = {{540, 960}, {720, 1600}, {1080, 2520}, {960, 540}, {1920, 1080}};
    for (const glm::ivec2 s : shapes) {
        SCOPED_TRACE(fmt::format("{}x{}", s.x, s.y));
        OpenMap(s.x, s.y);
        const float minText = 16.0f * static_cast<float>(std::min(s.x, s.y)) / 540.0f;
        for (const Ref<game::MapNode>& node : Map()->Nodes()) {
            const auto* rect = node->GetComponent<RectTransform>();
            EXPECT_GE(rect->ScreenMin().x, 0.0f) << node->GetGameObject().Name();
            EXPECT_LE(rect->ScreenMax().x, static_cast<float>(s.x)) << node->GetGameObject().Name();
        }
        const auto* view = Map()->GetComponent<RectTransform>();
        EXPECT_GE(view->ScreenSize().y, 2.0f * Map()->_spacing * PixelsPerUnit())
            << "at least two levels in sight";
        for (const char* path : {"Canvas/TopBar/Title", "Canvas/TopBar/Stars/Count",
                                 "Canvas/BottomBar/PlayButton/Label", "Canvas/Road/Levels/Level10/Number"}) {
            const auto* rect = world->ActiveScene()->Find(path)->GetComponent<RectTransform>();
            const auto* text = rect->GetGameObject().GetComponent<Text>();
            EXPECT_GE(rect->ScreenMin().x, -0.5f) << path;
            EXPECT_LE(rect->ScreenMax().x, s.x + 0.5f) << path;
            EXPECT_GE(rect->ScreenMin().y, -0.5f) << path;
            EXPECT_LE(rect->ScreenMax().y, s.y + 0.5f) << path;
            EXPECT_GE(text->FontSize() * rect->ScreenSize().y / rect->RectSize().y + 0.01f, minText) << path;
        }
        // The title and the stars' total share the top bar without touching.
        const auto* title = world->ActiveScene()->Find("Canvas/TopBar/Title")->GetComponent<RectTransform>();
        const auto* total = world->ActiveScene()->Find("Canvas/TopBar/Stars")->GetComponent<RectTransform>();
        EXPECT_LE(title->ScreenMax().x, total->ScreenMin().x);
    }
}

class MapButtonTest : public LevelMapTest {};

TEST_F(MapButtonTest, TheStartPanelsMapOpensTheMapOnceTheStartTakesTapsAndNeverStartsTheLevel) {
    ASSERT_TRUE(world->LoadSceneImmediate(LEVEL_1)) << world->LastLoadError();
    Step();
    auto* start = world->ActiveScene()->Find("HUD/StartPanel")->GetComponent<game::LevelStartPanel>();
    GameObject* mapButton = world->ActiveScene()->Find("HUD/StartPanel/HintPanel/MapButton");
    ASSERT_TRUE(start && mapButton);
    bool started = false;
    Subscription sub = game::GameManager::Instance()->OnLevelStart.Subscribe(
        [&](game::GameManager*, const EventArgs&) { started = true; });
    ASSERT_FALSE(start->AcceptsStart());
    EXPECT_FALSE(mapButton->GetComponent<Button>()->Interactable()) << "gated with the start control";
    Tap(Middle(*mapButton->GetComponent<Button>()));
    EXPECT_EQ(world->ActiveSceneIndex(), LEVEL_1);

    StepSeconds(0.5);
    ASSERT_TRUE(start->AcceptsStart());
    EXPECT_TRUE(mapButton->GetComponent<Button>()->Interactable());
    Tap(Middle(*mapButton->GetComponent<Button>()));
    EXPECT_FALSE(started) << "the tap reached the start panel's tap area under the button";
    EXPECT_EQ(world->ActiveSceneIndex(), mapIndex);
}

TEST_F(MapButtonTest, TheCompletePanelsMapOpensTheMap) {
    ASSERT_TRUE(world->LoadSceneImmediate(LEVEL_1)) << world->LastLoadError();
    StepSeconds(0.5);
    game::GameManager::Instance()->LevelStart();
    game::GameManager::Instance()->LevelComplete();
    StepSeconds(1.5);
    GameObject* mapButton = world->ActiveScene()->Find("HUD/CompletePanel/Panel/MapButton");
    ASSERT_TRUE(mapButton && mapButton->ActiveInHierarchy());
    Tap(Middle(*mapButton->GetComponent<Button>()));
    EXPECT_EQ(world->ActiveSceneIndex(), mapIndex);
}

} // namespace

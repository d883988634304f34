#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Graphic.h"
#include "game/controls/UILever.h"
#include "game/controls/UIPushButton.h"
#include "game/controls/UISteeringWheel.h"
#include "game/ui/ControlDimmer.h"
#include "game/ui/ObstacleHint.h"
#include "game/ui/UIManager.h"
#include "support/GameTestWorld.h"

#include <algorithm>

using namespace engine;
using namespace game;

namespace {

class ControlDimmerTest : public testing_support::GameTestWorld {
protected:
    void SetUp() override {
        GameTestWorld::SetUp();
        ASSERT_TRUE(world->LoadBuildList());
        prefs->SetInt("TotalSceneCount", 11);
    }
    void Open(int scene) {
        ASSERT_TRUE(world->LoadSceneImmediate(scene)) << world->LastLoadError();
        StepSeconds(0.5); // the start panel takes a tap once the level has arrived
        // The start tap shows the dashboard; its controls are dimmed as it first appears.
        input->SetPointer({540, 1100});
        input->SetButton(0, true);
        Step();
        input->SetButton(0, false);
        Step(2);
    }
    template <class Control> GameObject* ControlObject() {
        GameObject* found = nullptr;
        world->ForEachObject([&](GameObject& o) {
            if (o.GetComponent<Control>()) {
                found = &o;
            }
        });
        return found;
    }
    /// Opens every level of the build list in turn (the sandboxes left out) and calls `check` with
    /// its UI manager.
    template <class F> void ForEachLevel(F check) {
        const int levels = static_cast<int>(world->BuildList().size());
        for (int scene = 3; scene < levels; ++scene) {
            if (world->BuildList()[scene].find("/Level") == std::string::npos) {
                continue; // sandboxes are not levels
            }
            SCOPED_TRACE(world->BuildList()[scene]);
            Open(scene);
            const UIManager* ui = UIManager::Instance();
            ASSERT_NE(ui, nullptr);
            check(ui);
        }
    }
    /// How dark the control is drawn against its material: 1 as authored.
    static float Brightness(GameObject& control) {
        static const int BASE = Material::PropertyToId("_BaseColor");
        auto* r = control.GetComponentInChildren<MeshRenderer>();
        const glm::vec4 authored = r->GetSharedMaterial()->GetColor(BASE);
        MaterialPropertyBlock block;
        r->GetPropertyBlock(block);
        const glm::vec4 drawn = block.HasProperty(BASE) ? block.GetColor(BASE) : authored;
        return (drawn.r + drawn.g + drawn.b) / (authored.r + authored.g + authored.b);
    }
};

TEST_F(ControlDimmerTest, TheFirstLevelDimsTheLeverAndTheWheelButNotThePushButton) {
    Open(3);
    EXPECT_FLOAT_EQ(Brightness(*ControlObject<UIPushButton>()), 1.0f);
    EXPECT_NEAR(Brightness(*ControlObject<UILever>()), 0.35f, 1e-3f);
    EXPECT_NEAR(Brightness(*ControlObject<UISteeringWheel>()), 0.35f, 1e-3f);
}

TEST_F(ControlDimmerTest, OldDocksDrawsItsButtonAndWheelLiveUnderItsDimLightAndOnlyTheLeverDark) {
    Open(10); // level 8: the crane's button and wheel, the bridge's button, no lever
    EXPECT_TRUE(ControlDimmer::Listened(DashboardControl::PushButton));
    EXPECT_TRUE(ControlDimmer::Listened(DashboardControl::Wheel));
    EXPECT_FALSE(ControlDimmer::Listened(DashboardControl::Lever));
    EXPECT_FLOAT_EQ(Brightness(*ControlObject<UIPushButton>()), 1.0f);
    EXPECT_FLOAT_EQ(Brightness(*ControlObject<UISteeringWheel>()), 1.0f);
    EXPECT_NEAR(Brightness(*ControlObject<UILever>()), 0.35f, 1e-3f);
    // The docks' sun is behind the dashboard: the live controls make up the light with their glow.
    static const int EMISSION = Material::PropertyToId("_EmissionColor");
    MaterialPropertyBlock block;
    ControlObject<UIPushButton>()->GetComponentInChildren<MeshRenderer>()->GetPropertyBlock(block);
    EXPECT_GT(block.GetColor(EMISSION).r, 0.1f);
}

TEST_F(ControlDimmerTest, EveryLevelDimsExactlyTheControlsNothingInItListensTo) {
    ForEachLevel([&](const UIManager* ui) {
        for (DashboardControl c :
             {DashboardControl::PushButton, DashboardControl::Lever, DashboardControl::Wheel}) {
            // The level's list is what its designer thinks it uses; the content must agree.
            EXPECT_EQ(ControlDimmer::Uses(c), ui->UsesControl(c)) << static_cast<int>(c);
        }
    });
}

TEST_F(ControlDimmerTest, EveryLevelNamesItsControlsAndTheyIncludeEveryControlItsObstaclesWaitFor) {
    ForEachLevel([&](const UIManager* ui) {
        EXPECT_FALSE(ui->_usedControls.empty()) << "the level says which controls it uses";
        world->ForEachObject([&](GameObject& o) {
            // A hint set to no control points the hand nowhere (the level's own hint text leads).
            if (auto* hint = o.GetComponent<ObstacleHint>();
                hint && hint->_control != DashboardControl::None) {
                EXPECT_TRUE(ui->UsesControl(hint->_control)) << o.Name() << " waits for a dimmed control";
            }
        });
    });
}

} // namespace

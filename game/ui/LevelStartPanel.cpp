/*
 * Runs the screen a level opens on: it labels the level, keeps the start control closed until the
 * screen can be read, and trades the hint and labels for a dashboard when play begins. OnCreate
 * sets the closed state, OnFirstFrame fills the labels, and OnTick works out the gate again on
 * each call. LevelStart then tells GameManager and asks UIManager which dashboard to show.
 */
#include "game/ui/LevelStartPanel.h"
#include "engine/ui/Text.h"

#include "engine/core/World.h"
#include "engine/event/MethodRegistry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UITweens.h"
#include "foundation/extensions/ComponentExtensions.h"
#include "game/effects/CMFlyOver.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelManager.h"
#include "game/progress/LevelPlay.h"
#include "game/progress/LevelRecords.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) {
        object->SetActive(active);
    }
}
} // namespace

void LevelStartPanel::OnCreate() {
    SetActive(_twoDimensionalDashboard, false);
    SetActive(_threeDimensionalDashboard, false);
    SetActive(_vehicleSelectionMenuUI, true);
    SetAccepting(false);
}

// Flag and button change together here, so AcceptsStart agrees with what the button does. Without
// a button the flag is still kept.
void LevelStartPanel::SetAccepting(bool on) {
    _accepting = on;
    if (engine::Button* button = _startButton.Get()) {
        button->SetInteractable(on);
    }
}

void LevelStartPanel::OnTick() {
    // The clock stops while the control accepts. If a fade or flight closes the gate again, the
    // wait is already over and is not served twice.
    if (const engine::World* world = engine::World::Current(); world && !_accepting) {
        _sinceLoad += world->Time().deltaTime;
    }
    // A frame's time is a sum of sixtieths: half a second must not miss by a rounding.
    const bool waited = _sinceLoad + 1e-6 >= _acceptAfterSeconds;
    const bool fading = _fadeIn && _fadeIn->ActiveInHierarchy();
    // A first start's fly-over takes the first tap (it ends the flight); the level starts on a
    // press made after it, so the player sees the hint first.
    const bool accept = waited && !fading && !CMFlyOver::AnyFlying();
    if (accept != _accepting) {
        SetAccepting(accept);
    }
}

int LevelStartPanel::LevelNumber() {
    const engine::World* world = engine::World::Current();
    const int active = world ? world->ActiveSceneIndex() : -1;
    // A replay counts from the scene: with the first level at scene index 2, active scene 5 is
    // level 4. A replay outside the level scenes falls through to the campaign count.
    if (LevelPlay::IsMapReplay() && LevelRecords::IsLevel(active)) {
        return active - LevelRecords::FirstLevelSceneIndex() + 1;
    }
    return LevelManager::CampaignPosition().levelNumber;
}

int LevelStartPanel::Round() {
    const int levels = LevelRecords::LevelCount();
    const int number = LevelNumber();
    // Also keeps the division below from a level count of zero.
    if (LevelPlay::IsMapReplay() || levels <= 0 || number <= 0) {
        return 1;
    }
    // With 20 levels, number 20 gives 1 + 19 / 20 = 1 and number 21 gives 1 + 20 / 20 = 2.
    return 1 + (number - 1) / levels;
}

void LevelStartPanel::OnFirstFrame() {
    if (auto* text = _levelNoText.Get()) {
        text->SetText("Level - " + std::to_string(LevelNumber()));
    }
    if (auto* round = _roundText.Get()) {
        const int n = Round();
        round->SetText("Round " + std::to_string(n));
        round->GetGameObject().SetActive(n >= 2);
    }
}

void LevelStartPanel::LevelStart() {
    // The gate is not tested here; it acts through the button alone. The labels and dashboard
    // below change even when there is no GameManager.
    if (GameManager* gm = GameManager::Instance(); tools::ComponentExtensions::IsNotNull(gm, "GameManager")) {
        gm->LevelStart();
    }
    SetActive(_hintPanel, false);
    if (auto* text = _levelNoText.Get()) {
        text->GetGameObject().SetActive(false);
    }
    if (auto* round = _roundText.Get()) {
        round->GetGameObject().SetActive(false);
    }
    // With no UIManager both dashboards stay hidden, as OnCreate left them.
    if (UIManager* ui = UIManager::Instance()) {
        if (ui->TypeOfUI() == UIType::ThreeDimensional) {
            SetActive(_threeDimensionalDashboard, true);
        } else if (ui->TypeOfUI() == UIType::TwoDimensional) {
            SetActive(_twoDimensionalDashboard, true);
        }
    }
}

void LevelStartPanel::Reflect(engine::TypeBuilder<LevelStartPanel>& t) {
    t.Field("_hintPanel", &LevelStartPanel::_hintPanel).Required();
    t.Field("_levelNoText", &LevelStartPanel::_levelNoText).Required();
    t.Field("_roundText", &LevelStartPanel::_roundText);
    t.Field("_twoDimensionalDashboard", &LevelStartPanel::_twoDimensionalDashboard).Required();
    t.Field("_threeDimensionalDashboard", &LevelStartPanel::_threeDimensionalDashboard).Required();
    t.Field("_vehicleSelectionMenuUI", &LevelStartPanel::_vehicleSelectionMenuUI);
    t.Field("_startButton", &LevelStartPanel::_startButton);
    t.Field("_fadeIn", &LevelStartPanel::_fadeIn);
    t.Field("_acceptAfterSeconds", &LevelStartPanel::_acceptAfterSeconds).Range(0.0f, 5.0f);
}

CLEARWAY_REGISTER(LevelStartPanel);
CLEARWAY_REGISTER_METHOD(LevelStartPanel, LevelStart);

} // namespace game

/*
 * Adds up the campaign's stored progress once and plays it out as a timed reveal. OnCreate takes
 * one CampaignTotals snapshot, writes the three text lines from it and hides the items in _reveal;
 * OnFirstFrame then starts the sound, the vibration and the Reveal routine that brings those items
 * back. Continue leaves the scene through LevelPlay, and _continued lets it do so once per
 * instance.
 */
#include "game/progress/EndingScreen.h"

#include "engine/audio/AudioSystem.h"
#include "engine/event/MethodRegistry.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "foundation/haptics/VibrationUtils.h"
#include "foundation/scene/SceneUtils.h"
#include "game/audio/SoundManager.h"
#include "game/audio/SoundSettings.h"
#include "game/flow/ConstUtils.h"
#include "game/progress/LevelPlay.h"
#include "game/progress/LevelRecords.h"
#include "game/ui/LevelCompletePanel.h"

#include <fmt/format.h>

namespace game {

CampaignTotals CampaignTotals::Read() {
    CampaignTotals totals;
    totals.score = engine::Prefs::GetInt(ConstUtils::TOTAL_SCORE, 0);
    totals.levels = LevelRecords::LevelCount();
    totals.maxStars = totals.levels * LevelRecords::MAX_STARS;
    const int first = LevelRecords::FirstLevelSceneIndex();
    for (int i = 0; i < totals.levels; ++i) {
        const LevelRecord record = LevelRecords::Get(first + i);
        totals.stars += record.stars;
        // The ending follows the campaign's last level, so every level was played through; one
        // without stars was finished before stars were kept.
        totals.levelsFinished += record.Finished() || LevelRecords::IsUnlocked(first + i) ? 1 : 0;
    }
    return totals;
}

std::string EndingScreen::ScoreLine(const CampaignTotals& totals) {
    return "SCORE  " + LevelCompletePanel::Grouped(totals.score);
}

std::string EndingScreen::StarsLine(const CampaignTotals& totals) {
    return fmt::format("STARS  {} / {}", totals.stars, totals.maxStars);
}

std::string EndingScreen::LevelsLine(const CampaignTotals& totals) {
    return fmt::format("LEVELS  {} / {}", totals.levelsFinished, totals.levels);
}

void EndingScreen::OnCreate() {
    // Opened straight from the command line, the player's sound switches still hold.
    SoundSettings::Apply();
    const CampaignTotals totals = CampaignTotals::Read();
    if (auto* text = _scoreText.Get()) {
        text->SetText(ScoreLine(totals));
    }
    if (auto* text = _starsText.Get()) {
        text->SetText(StarsLine(totals));
    }
    if (auto* text = _levelsText.Get()) {
        text->SetText(LevelsLine(totals));
    }
    // Hidden before the routine starts, because Reveal only switches items on; an item missing
    // from the list stays as the scene has it.
    for (auto& item : _reveal) {
        if (item) {
            item->SetActive(false);
        }
    }
}

void EndingScreen::OnFirstFrame() {
    if (engine::AudioSystem* audio = engine::AudioSystem::Current(); audio && _cheer) {
        audio->PlayInterface(*_cheer, SoundManager::VOLUME * SoundManager::VICTORY);
    }
    tools::VibrationUtils::VibrateDevice(tools::VibrationScale::Heavy);
    StartRoutine(Reveal());
}

engine::Routine EndingScreen::Reveal() {
    for (auto& item : _reveal) {
        // The wait comes before the null check, so the first item is delayed too and an empty
        // entry still takes up its turn. At 0.3 seconds the third entry appears after about 0.9.
        co_await engine::Wait{_revealInterval};
        if (!item) {
            continue;
        }
        item->SetActive(true);
        // Each line fades in: its own graphic and those of its children (a button's label).
        std::vector<engine::Graphic*> graphics;
        item->GetComponentsInChildren<engine::Graphic>(graphics);
        for (engine::Graphic* g : graphics) {
            // The authored alpha is kept before it is zeroed, so a half-transparent graphic fades
            // back to 0.5 and not to full opacity.
            const float alpha = g->Color().a;
            glm::vec4 c = g->Color();
            c.a = 0.0f;
            g->SetColor(c);
            // The fade lasts as long as the gap between items, so one item is about fully visible
            // when the next starts.
            engine::UITweens::Fade(*g, alpha, _revealInterval);
        }
    }
}

void EndingScreen::Continue() {
    if (_continued) {
        return;
    }
    // Set before the scene load is requested and not cleared again, so a further tap neither
    // repeats the click sound nor asks for a second load.
    _continued = true;
    if (engine::AudioSystem* audio = engine::AudioSystem::Current(); audio && _click) {
        audio->PlayInterface(*_click, SoundManager::VOLUME * SoundManager::CLICK);
    }
    LevelPlay::BackToCampaign();
}

void EndingScreen::Reflect(engine::TypeBuilder<EndingScreen>& t) {
    t.Field("_scoreText", &EndingScreen::_scoreText).Required();
    t.Field("_starsText", &EndingScreen::_starsText).Required();
    t.Field("_levelsText", &EndingScreen::_levelsText).Required();
    t.Field("_reveal", &EndingScreen::_reveal);
    t.Field("_continueButton", &EndingScreen::_continueButton).Required();
    t.Field("_cheer", &EndingScreen::_cheer);
    t.Field("_click", &EndingScreen::_click);
    t.Field("_revealInterval", &EndingScreen::_revealInterval).Range(0.0f, 5.0f);
}

CLEARWAY_REGISTER(EndingScreen);
CLEARWAY_REGISTER_METHOD(EndingScreen, Continue);

} // namespace game

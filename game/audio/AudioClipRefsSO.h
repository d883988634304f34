#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/content/DataAsset.h"
#include "engine/content/TypeRegistry.h"

namespace game {

/// The sound effects of the game, by what they accompany.
class AudioClipRefsSO : public engine::DataAsset {
public:
    engine::Ref<engine::AudioClip> buttonPress;
    engine::Ref<engine::AudioClip> leverPushed;
    /// Played in a loop while the steering wheel is held.
    engine::Ref<engine::AudioClip> steeringWheelTurned;
    engine::Ref<engine::AudioClip> carDoorClose;
    engine::Ref<engine::AudioClip> carEngineStart;
    engine::Ref<engine::AudioClip> carHit;
    engine::Ref<engine::AudioClip> carLand;
    engine::Ref<engine::AudioClip> carBrake;
    engine::Ref<engine::AudioClip> cranePickUp;
    engine::Ref<engine::AudioClip> victory;
    /// Every menu button, toggle and card that has no sound of its own.
    engine::Ref<engine::AudioClip> uiClick;
    /// A vehicle bought.
    engine::Ref<engine::AudioClip> purchase;
    /// A tap that cannot be honoured: not enough coins, a locked card.
    engine::Ref<engine::AudioClip> denied;
    /// The fail panel coming up.
    engine::Ref<engine::AudioClip> failSting;
    /// The vehicle leaving the road (the level failed with RoadLost).
    engine::Ref<engine::AudioClip> roadLost;
    /// A coin picked up on the road.
    engine::Ref<engine::AudioClip> coin;

    /// How many clips the catalogue names.
    static constexpr int CLIP_COUNT = 16;

    /// Every clip is needed: an unset one is an error naming its field.
    bool OnLoaded(std::string& error) override;
    static void Reflect(engine::TypeBuilder<AudioClipRefsSO>& t);
};

} // namespace game

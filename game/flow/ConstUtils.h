#pragma once

namespace game {

/// The game's named constants: preference keys, thresholds and object tags.
struct ConstUtils {
    static constexpr const char* TOTAL_SCENE_COUNT = "TotalSceneCount";
    static constexpr const char* FIRST_LEVEL_SCENE_INDEX = "FirstLevelSceneIndex";
    static constexpr const char* FIRST_TIME_PLAYING = "FirstTimePlaying";
    static constexpr const char* LAST_PLAYED_SCENE_INDEX = "LastPlayedSceneIndex";
    /// Followed by a level's scene name (FlyOverSeenLevel6): 1 once its first-start fly-over was shown.
    static constexpr const char* FLY_OVER_SEEN = "FlyOverSeen";
    static constexpr const char* IN_GAME_LEVEL_COUNT = "InGameLevelCount";
    static constexpr const char* TOTAL_SCORE = "TotalScore";
    static constexpr const char* VEHICLE_UNLOCK_STATUS = "VehicleUnlockStatus";
    static constexpr const char* SELECTED_VEHICLE = "SelectedVehicle";
    static constexpr const char* SHOP_HINT_STATUS = "ShopHintStatus";
    static constexpr const char* VIBRATION_STATUS = "VibrationStatus";

    static constexpr float KEYBOARD_ROTATION_THRESHOLD = 0.1f;
    static constexpr float MOBILE_ROTATION_THRESHOLD = 5.0f;

    static constexpr const char* TRAFFIC_LIGHT_TAG = "TrafficLight";
    static constexpr const char* TRAFFIC_TAG = "Traffic";
    static constexpr const char* TRAFFIC_CAR_TAG = "TrafficCar";
    static constexpr const char* CRANE_DROP_OFF = "CraneDropOff";

    /// Defaults of the keys when they were never written.
    static constexpr int DEFAULT_TOTAL_SCENE_COUNT = 23;
    // Matches SceneIndex::GAME and the initial values in Initializer and LevelManager, so change
    // them together. The total above is a count, not an index: 23 scenes end at index 22.
    static constexpr int DEFAULT_FIRST_LEVEL_SCENE_INDEX = 3;
    static constexpr int DEFAULT_LAST_PLAYED_SCENE_INDEX = 3;
    static constexpr int DEFAULT_IN_GAME_LEVEL_COUNT = 1;
};

} // namespace game

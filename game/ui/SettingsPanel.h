#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

namespace engine {
class Text;
}

namespace game {

/// The player's switches: sound, music and vibration. Each press takes effect at once and is
/// stored, so it holds in every level and after a restart.
class SettingsPanel : public engine::Component {
public:
    /// The panel shown and hidden (a child of this object).
    engine::Ref<engine::GameObject> _panel;
    engine::Ref<engine::Text> _soundLabel;
    engine::Ref<engine::Text> _musicLabel;
    engine::Ref<engine::Text> _vibrationLabel;

    void Open();
    void Close();
    bool IsOpen() const;
    void ToggleSound();
    void ToggleMusic();
    void ToggleVibration();

    void OnCreate() override;
    static void Reflect(engine::TypeBuilder<SettingsPanel>& t);

private:
    void Refresh();
};

} // namespace game

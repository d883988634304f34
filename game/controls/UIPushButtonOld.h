// The live 2D canvas form of the push button, raised alongside the 3D UIPushButton; "Old" is only
// its name.
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

#include <glm/glm.hpp>
#include <string>

namespace engine {
class Button;
class Graphic;
} // namespace engine

namespace game {

/// The flat 2D push button: its UI button's click raises OnPushButtonClicked; Clicked/Released
/// (wired to the button's press and release) show the press on the button's target graphic (the
/// cap): its picture swaps to `_clickedSprite` when one is given and it sinks by `_pressDepth`
/// reference units, both undone on release.
class UIPushButtonOld : public engine::Component {
public:
    static inline engine::Event<UIPushButtonOld> OnPushButtonClicked{"OnPushButtonClicked"};

    std::string _defaultSprite;
    std::string _clickedSprite;
    float _pressDepth = 0.0f;

    void Clicked();
    void Released();
    bool IsShownPressed() const { return _shownPressed; }

    void OnCreate() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<UIPushButtonOld>& t);

private:
    engine::Graphic* Cap() const;

    engine::Ref<engine::Button> _button;
    engine::Subscription _click;
    bool _shownPressed = false;
    glm::vec2 _capRestPosition{0.0f};
};

} // namespace game

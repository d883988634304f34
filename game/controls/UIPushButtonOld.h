// The live 2D canvas form of the push button, raised alongside the 3D UIPushButton; "Old" is only
// its name.
#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

#include <string>

namespace engine {
class Button;
}

namespace game {

/// The flat 2D push button: its UI button's click raises OnPushButtonClicked; Clicked/Released
/// (wired to the button's press and release) swap its picture.
class UIPushButtonOld : public engine::Component {
public:
    static inline engine::Event<UIPushButtonOld> OnPushButtonClicked{"OnPushButtonClicked"};

    std::string _defaultSprite;
    std::string _clickedSprite;

    void Clicked();
    void Released();

    void OnCreate() override;
    static void Reflect(engine::TypeBuilder<UIPushButtonOld>& t);

private:
    engine::Ref<engine::Button> _button;
    engine::Subscription _click;
};

} // namespace game

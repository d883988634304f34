#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

/// Flashes a full-screen image there and back; requests during a flash are dropped.
class HurtScreen : public engine::Component {
public:
    engine::Ref<engine::Image> _hurtImage;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;
    bool IsInTransition() const { return _isInTransition; }
    static void Reflect(engine::TypeBuilder<HurtScreen>& t);

private:
    void Flash(float duration);
    bool _isInTransition = false;
    engine::Subscription _hurt;
};

} // namespace game

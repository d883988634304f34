#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

namespace engine {
class Image;
class Text;
} // namespace engine

namespace game {

/// Fades a full-screen image in, then reloads the level.
class LevelFailPanel : public engine::Component {
public:
    engine::Ref<engine::Image> _transitionImage;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<LevelFailPanel>& t);

private:
    engine::Subscription _levelFail;
};

} // namespace game

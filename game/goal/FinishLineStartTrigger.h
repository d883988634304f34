#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

namespace game {

class IEstablishment;

/// The first finish volume: opens the establishment as the vehicle approaches.
class FinishLineStartTrigger : public engine::Component {
public:
    engine::Ref<engine::GameObject> _establishmentObject;

    void OnCreate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    static void Reflect(engine::TypeBuilder<FinishLineStartTrigger>& t);

private:
    engine::Ref<IEstablishment> _establishment;
};

} // namespace game

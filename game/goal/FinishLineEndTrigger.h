#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

#include <vector>

namespace game {

class IEstablishment;

/// The second finish volume, inside: stops the vehicle, closes the doors, fires confetti, pays the
/// fee and completes the level — on every entry of the vehicle.
class FinishLineEndTrigger : public engine::Component {
public:
    engine::Ref<engine::GameObject> _establishmentObject;
    engine::Ref<engine::GameObject> _confettiPrefab;
    std::vector<engine::Ref<engine::Transform>> _confettiSpawnPointArray;

    void OnCreate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    static void Reflect(engine::TypeBuilder<FinishLineEndTrigger>& t);

private:
    engine::Ref<IEstablishment> _establishment;
};

} // namespace game

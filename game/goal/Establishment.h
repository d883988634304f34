#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "game/goal/IEstablishment.h"

namespace engine {
class Animator;
}

namespace game {

/// Shared behaviour of the establishments: the "Open" and "Close" animation triggers.
class Establishment : public engine::Component, public IEstablishment {
public:
    engine::Ref<EstablishmentSO> _establishmentSO;
    engine::Ref<engine::Animator> _animator;

    EstablishmentSO* GetEstablishmentSO() const override { return _establishmentSO.Get(); }
    void Open() override;
    void Close() override;

    static void Reflect(engine::TypeBuilder<Establishment>& t);
};

} // namespace game

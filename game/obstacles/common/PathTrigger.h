#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/spline/SplinePath.h"

namespace game {

/// A volume that switches every vehicle entering it onto another path.
class PathTrigger : public engine::Component {
public:
    engine::Ref<engine::SplinePath> _path;
    engine::PathEndMode _endOfPathInstruction = engine::PathEndMode::Stop;

    void OnTriggerEnter(engine::Collider& other) override;
    static void Reflect(engine::TypeBuilder<PathTrigger>& t);
};

} // namespace game

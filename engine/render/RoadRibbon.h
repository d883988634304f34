#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

#include <vector>

namespace engine {

class SplinePath;

/// A road strip extruded along a SplinePath into this object's MeshFilter (and its MeshCollider,
/// when it has one, so rays find the road). Rebuilt when the path's points change.
class RoadRibbon : public Component {
public:
    static void Reflect(TypeBuilder<RoadRibbon>& t);

    /// The path to follow (this object's own path when left empty).
    Ref<SplinePath> _path;
    float _width = 4.0f;
    float _thickness = 0.3f;
    /// Cross-sections along the path.
    int _samples = 64;

    /// Builds the mesh (and collider) now.
    void Rebuild();

    void OnCreate() override;
    void OnDestroy() override;

private:
    Subscription _changed;
};

} // namespace engine

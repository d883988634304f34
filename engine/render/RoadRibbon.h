#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/Event.h"

#include <vector>

namespace engine {

class SplinePath;

/// A road strip extruded along a SplinePath into this object's MeshFilter (and its MeshCollider,
/// when it has one, so rays find the road). Rebuilt when the path's points change.
///
/// A ribbon can cover a stretch of a longer path (`_from`, `_to`), so that one drive path carries
/// several road sections with gaps for bridges between them. With `_lineWidth` set, a centre line
/// is laid just above the top as one more submesh (the renderer's next material slot); the
/// collider takes the road only.
class RoadRibbon : public Component {
public:
    static void Reflect(TypeBuilder<RoadRibbon>& t);

    /// The path to follow (this object's own path when left empty).
    Ref<SplinePath> _path;
    float _width = 4.0f;
    float _thickness = 0.3f;
    /// Cross-sections along the path.
    int _samples = 64;
    /// Where the strip starts along the path, in world units.
    float _from = 0.0f;
    /// Where it ends; below 0, at the path's end.
    float _to = -1.0f;
    /// Width of the centre line; 0 draws none.
    float _lineWidth = 0.0f;

    /// How far the centre line sits above the road's top, so that the two never fight for depth.
    static constexpr float LINE_LIFT = 0.01f;

    /// Builds the mesh (and collider) now.
    void Rebuild();

    void OnCreate() override;
    void OnDestroy() override;

private:
    Subscription _changed;
};

} // namespace engine

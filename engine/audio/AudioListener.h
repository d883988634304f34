#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"

namespace engine {

/// Where the world is heard from, usually on the main camera. When several are enabled, the one
/// enabled last is used; without one, the listener stays at the origin.
class AudioListener : public Component {
public:
    /// Becomes the world's listener.
    void OnEnable() override;
    /// Hands back to the listener enabled before it, if any.
    void OnDisable() override;

    /// No authored fields.
    static void Reflect(TypeBuilder<AudioListener>&) {}
};

} // namespace engine

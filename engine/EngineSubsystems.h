#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/haptics/HapticsBackend.h"
#include "engine/input/InputSource.h"

#include <memory>

namespace engine {

class World;

/// Adds the engine's frame subsystems to a world in the order the frame needs them: input, physics,
/// tweens, the camera rig, audio and haptics, and connects pointer routing to physics. Headless
/// backends are used where none is given.
class EngineSubsystems {
public:
    static void AddTo(World& world, std::unique_ptr<InputSource> input = nullptr,
                      std::unique_ptr<AudioBackend> audio = nullptr,
                      std::unique_ptr<HapticsBackend> haptics = nullptr);
};

} // namespace engine

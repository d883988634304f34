#pragma once

namespace engine {

class Scene;

/// A piece of the engine that takes part in the frame (physics, input, tweens, the camera rig,
/// audio, rendering, preferences). Every hook does nothing by default. The world calls the hooks of
/// all subsystems in the order they were added, at the points of the frame their names give.
class Subsystem {
public:
    virtual ~Subsystem() = default;

    /// Start of the frame, before first-frame calls (input is sampled here).
    virtual void OnBeginFrame(double deltaTime) {}
    /// One fixed step (physics), `step` seconds long; callbacks are delivered inside this hook.
    virtual void OnFixedStep(double step) {}
    /// After the fixed steps: pointer moments on colliders and UI.
    virtual void OnPointerPhase() {}
    /// After ticks and routines: tweens.
    virtual void OnAfterTick(double deltaTime) {}
    /// After late ticks: the camera rig.
    virtual void OnAfterLateTick(double deltaTime) {}
    /// Drawing.
    virtual void OnRender() {}
    /// End of the frame, after destructions and a pending scene load (preferences are saved here).
    virtual void OnEndFrame() {}
    /// The loaded scenes were destroyed by a single-mode load; the new scene is not built yet.
    virtual void OnScenesUnloaded() {}
    /// A scene finished building and its objects are created and enabled.
    virtual void OnSceneLoaded(Scene& scene) {}
};

} // namespace engine

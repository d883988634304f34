#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/MaterialPropertyBlock.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnimationClip;
class AnimatorController;
class MeshRenderer;
struct AnimatorTransition;
template <class C> class TypeBuilder;

/// Replaces, for one animator, every state clip with the asset name `original` by `clip`:
/// `{"original": "Close", "clip": {"asset": "animation/car/VanClose"}}`.
struct AnimationClipOverride {
    std::string original;
    Ref<AnimationClip> clip;
    static void Reflect(TypeBuilder<AnimationClipOverride>& t);
};

/// Runs an AnimatorController on its object: keeps the parameter values, switches states along
/// the controller's transitions and samples the current state's clip into the transforms, active
/// flags and renderer property blocks of the object and its children.
///
/// It steps in OnLateTick, so parameters set during the frame's ticks take effect in the same
/// frame. A state switch is instant; the new state is sampled from its start in that frame.
/// Parameters are addressed by name or by StringToHash(name) (compute the id once per class).
/// A disabled animator keeps its state and parameters and goes on from there when enabled again.
/// Curves of a path that is missing when a clip is first played are skipped with a warning.
class Animator : public Component {
public:
    static void Reflect(TypeBuilder<Animator>& t);

    /// The id of a parameter name; the same name always gives the same id.
    static int StringToHash(std::string_view name);

    AnimatorController* Controller() const;
    /// Uses another controller: parameters return to its defaults and it starts in its default
    /// state at the next step.
    void SetController(AnimatorController* controller);

    /// Replaces clips with the asset name `original` by `clip` for this animator (null removes the
    /// override). The current state picks up the new clip at once.
    void SetClipOverride(std::string_view original, AnimationClip* clip);
    /// The clip a state plays here, after overrides (null for a state without a clip).
    AnimationClip* ResolveClip(int stateIndex) const;

    /// Parameters. An unknown id or name, or one of another type, logs a warning (once per
    /// parameter) and is ignored; getters then return 0 / false.
    void SetTrigger(int id);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
    void SetBool(int id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    bool GetBool(int id) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
    void SetInteger(int id, int value);
    void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
    int GetInteger(int id) const;
    int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }

    /// Switches to a state now, from its start (a warning when there is no such state).
    void Play(std::string_view stateName);
    /// The current state's name ("" before the first step or without a controller).
    const std::string& CurrentStateName() const;
    bool IsInState(std::string_view stateName) const { return CurrentStateName() == stateName; }
    /// Seconds played in the current state, times its speed.
    float StateTime() const { return _stateTime; }
    /// StateTime over the clip's duration (1 and more once a clip has played through; 1 for a
    /// state without a clip or with an empty one).
    float NormalizedTime() const;

    /// Advances by `deltaTime` seconds: steps the state machine and samples the clip. OnLateTick
    /// calls it with the frame's delta time; tests and tools may call it directly.
    void Step(float deltaTime);

    void OnCreate() override;
    void OnLateTick() override;

private:
    /// A bound object: the transform and renderer a clip's path names, with the Euler angles last
    /// written so that rotation curves never jump between equivalent angle triples.
    struct Target {
        std::string path;
        Ref<Transform> transform;
        Ref<MeshRenderer> renderer;
        glm::vec3 euler{0.0f};
        glm::quat written{1, 0, 0, 0};
        bool eulerKnown = false;
        // Scratch of one sample.
        glm::vec3 position{0.0f}, rotation{0.0f}, scale{1.0f};
        uint8_t touched = 0;
    };
    struct CurveBinding {
        int curve = 0;
        int target = 0;
    };
    struct ClipBinding {
        Ref<AnimationClip> clip;
        std::vector<CurveBinding> curves;
    };

    bool EnsureReady();
    void ResetParameters();
    void EnterState(int index);
    bool TryTransitions();
    bool ConditionsHold(const AnimatorTransition& t) const;
    void Sample();
    const ClipBinding& Bind(AnimationClip& clip);
    int FindOrAddTarget(const std::string& path);
    int ParameterIndex(int id, int expectedTypeMask, const char* operation) const;
    void WarnOnce(const std::string& message) const;

    Ref<AnimatorController> _controller;
    std::vector<AnimationClipOverride> _overrides;

    const AnimatorController* _readyFor = nullptr; // the controller the parameters belong to
    std::vector<float> _parameters;
    int _state = -1;
    float _stateTime = 0.0f;
    std::vector<Target> _targets;
    std::vector<ClipBinding> _bindings;
    MaterialPropertyBlock _block;             // reused for every material write
    mutable std::vector<std::string> _warned; // warnings already given
};

} // namespace engine

#pragma once

#include "engine/content/DataAsset.h"
#include "engine/core/Ref.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AnimationClip;
template <class C> class TypeBuilder;

/// Kinds of animator parameter. A trigger is a bool that a transition using it switches off again.
enum class AnimatorParameterType { Float = 0, Int = 1, Bool = 2, Trigger = 3 };

/// `{"name": "Direction", "type": "Float", "default": 0}`.
struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0.0f;
    /// Animator::StringToHash(name), set when the controller is checked.
    int hash = 0;
    static void Reflect(TypeBuilder<AnimatorParameter>& t);
};

/// `{"name": "Open", "clip": {"asset": "animation/door/Open"}, "speed": 1}`; a state without a
/// clip holds the pose.
struct AnimatorState {
    std::string name;
    Ref<AnimationClip> clip;
    float speed = 1.0f;
    static void Reflect(TypeBuilder<AnimatorState>& t);
};

/// How a condition tests its parameter: If / IfNot for bools and triggers, Greater / Less for
/// floats and ints, Equals / NotEqual for ints.
enum class AnimatorConditionMode { If = 0, IfNot = 1, Greater = 2, Less = 3, Equals = 4, NotEqual = 5 };

/// `{"parameter": "Speed", "mode": "Greater", "threshold": 0.5}`.
struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.0f;
    /// Index into the controller's parameters, set when the controller is checked.
    int parameterIndex = -1;
    static void Reflect(TypeBuilder<AnimatorCondition>& t);
};

/// A switch from one state (or from any state: `"from": "Any"`) to another when all conditions
/// hold and, with `hasExitTime`, once the state's normalized time reached `exitTime`. The switch
/// is instant: `duration` is kept for the content but no cross-fade is played.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float duration = 0.0f;
    /// For "Any" transitions: whether the transition may restart the state it leads to.
    bool canTransitionToSelf = false;
    /// State indices, set when the controller is checked (fromState -1 for "Any").
    int fromState = -1;
    int toState = -1;
    static void Reflect(TypeBuilder<AnimatorTransition>& t);
};

/// The state machine an Animator runs, loaded as an asset (`"type": "AnimatorController"`):
/// `_parameters`, `_states`, `_defaultState` (the first state when empty) and `_transitions`.
/// Loading refuses unknown states and parameters, duplicate names, conditions that do not fit
/// their parameter's type and transitions that could never wait (no condition, no exit time).
class AnimatorController : public DataAsset {
public:
    static void Reflect(TypeBuilder<AnimatorController>& t);

    /// The name a transition uses for "from any state".
    static constexpr std::string_view ANY_STATE = "Any";

    const std::vector<AnimatorParameter>& Parameters() const { return _parameters; }
    const std::vector<AnimatorState>& States() const { return _states; }
    const std::vector<AnimatorTransition>& Transitions() const { return _transitions; }
    /// The index of the default state (-1 when there are no states).
    int DefaultState() const { return _defaultIndex; }

    /// The index of a state by name, or -1.
    int FindState(std::string_view name) const;
    /// The index of a parameter by its hash, or -1.
    int FindParameter(int hash) const;

    /// For controllers built in code: fill the lists, then call Check.
    void SetParameters(std::vector<AnimatorParameter> parameters) { _parameters = std::move(parameters); }
    void SetStates(std::vector<AnimatorState> states) { _states = std::move(states); }
    void SetDefaultState(std::string name) { _defaultState = std::move(name); }
    void SetTransitions(std::vector<AnimatorTransition> transitions) {
        _transitions = std::move(transitions);
    }
    /// Checks the lists and resolves names to indices; false with `error` naming the fault.
    bool Check(std::string& error);

    bool OnLoaded(std::string& error) override { return Check(error); }

private:
    std::vector<AnimatorParameter> _parameters;
    std::vector<AnimatorState> _states;
    std::string _defaultState;
    std::vector<AnimatorTransition> _transitions;
    int _defaultIndex = -1;
};

} // namespace engine

/*
 * Makes the parts of an animation state machine readable from content and turns the names in them
 * into indices. Check does the work in a fixed order, parameters, then states, the default state
 * and transitions, because the transitions look up the entries prepared before them. It writes its
 * results into the same objects (hash, _defaultIndex, fromState, toState, parameterIndex), and
 * those indices are positions in the lists, so it has to run again after a list is replaced.
 * Loading reaches it through OnLoaded, while controllers built in code call it themselves.
 */
#include "engine/animation/AnimatorController.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/content/TypeRegistry.h"

#include <cmath>
#include <fmt/core.h>

namespace engine {

namespace {
struct EnumRegistration {
    EnumRegistration() {
        // The numbers repeat the enumerator values in the header, so a new or renumbered
        // enumerator has to be changed in both places.
        RegisterEnum<AnimatorParameterType>("AnimatorParameterType",
                                            {{"Float", 0}, {"Int", 1}, {"Bool", 2}, {"Trigger", 3}});
        RegisterEnum<AnimatorConditionMode>(
            "AnimatorConditionMode",
            {{"If", 0}, {"IfNot", 1}, {"Greater", 2}, {"Less", 3}, {"Equals", 4}, {"NotEqual", 5}});
    }
};
// Constructing this object during static initialization is what runs the two registrations.
const EnumRegistration s_enums;

const char* TypeName(AnimatorParameterType type) {
    switch (type) {
    case AnimatorParameterType::Float:
        return "Float";
    case AnimatorParameterType::Int:
        return "Int";
    case AnimatorParameterType::Bool:
        return "Bool";
    case AnimatorParameterType::Trigger:
        return "Trigger";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "?";
}

// Check uses this to refuse a test that has no meaning for the parameter's type. Greater on a Bool
// fails, and so does Equals on a Float, since the equality modes accept Int alone.
bool ModeFits(AnimatorConditionMode mode, AnimatorParameterType type) {
    switch (mode) {
    case AnimatorConditionMode::If:
    case AnimatorConditionMode::IfNot:
        return type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger;
    case AnimatorConditionMode::Greater:
    case AnimatorConditionMode::Less:
        return type == AnimatorParameterType::Float || type == AnimatorParameterType::Int;
    case AnimatorConditionMode::Equals:
    case AnimatorConditionMode::NotEqual:
        return type == AnimatorParameterType::Int;
    }
    return false;
}
} // namespace

void AnimatorParameter::Reflect(TypeBuilder<AnimatorParameter>& t) {
    t.Field("name", &AnimatorParameter::name);
    t.Field("type", &AnimatorParameter::type);
    // The content key is "default", not the member's name. The hash is left out because Check
    // derives it from the name.
    t.Field("default", &AnimatorParameter::defaultValue);
}

void AnimatorState::Reflect(TypeBuilder<AnimatorState>& t) {
    t.Field("name", &AnimatorState::name);
    t.Field("clip", &AnimatorState::clip);
    // Negative speeds and 0 lie within the range.
    t.Field("speed", &AnimatorState::speed).Range(-100, 100);
}

void AnimatorCondition::Reflect(TypeBuilder<AnimatorCondition>& t) {
    t.Field("parameter", &AnimatorCondition::parameter);
    t.Field("mode", &AnimatorCondition::mode);
    t.Field("threshold", &AnimatorCondition::threshold);
}

void AnimatorTransition::Reflect(TypeBuilder<AnimatorTransition>& t) {
    t.Field("from", &AnimatorTransition::from);
    t.Field("to", &AnimatorTransition::to);
    t.Field("conditions", &AnimatorTransition::conditions);
    t.Field("hasExitTime", &AnimatorTransition::hasExitTime);
    t.Field("exitTime", &AnimatorTransition::exitTime).Range(0, 1e4);
    t.Field("duration", &AnimatorTransition::duration).Range(0, 1e4);
    // fromState and toState are not fields: Check computes them from "from" and "to".
    t.Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
}

void AnimatorController::Reflect(TypeBuilder<AnimatorController>& t) {
    t.Field("_parameters", &AnimatorController::_parameters);
    t.Field("_states", &AnimatorController::_states);
    t.Field("_defaultState", &AnimatorController::_defaultState);
    t.Field("_transitions", &AnimatorController::_transitions);
}

// Returns the first match, which Check relies on to detect duplicate names.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < _states.size(); ++i) {
        if (_states[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Compares stored hashes, which stay 0 until Check has filled them, so a lookup before that cannot
// be relied on.
int AnimatorController::FindParameter(int hash) const {
    for (size_t i = 0; i < _parameters.size(); ++i) {
        if (_parameters[i].hash == hash) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Stops at the first fault and puts its place in the lists at the front of the error. Entries
// handled before the fault keep their newly resolved values, so after false the controller may be
// partly updated. Every derived value is assigned afresh, so calling it again after a correction
// is fine.
bool AnimatorController::Check(std::string& error) {
    for (size_t i = 0; i < _parameters.size(); ++i) {
        AnimatorParameter& p = _parameters[i];
        if (p.name.empty()) {
            error = fmt::format("/_parameters/{}/name: a parameter needs a name", i);
            return false;
        }
        p.hash = Animator::StringToHash(p.name);
        // Looks only at earlier entries, whose hashes were set in this same pass. Parameters are
        // found by hash alone, so two different names with one hash could not be told apart and
        // are refused like a true duplicate.
        for (size_t j = 0; j < i; ++j) {
            if (_parameters[j].hash == p.hash) {
                error = _parameters[j].name == p.name
                            ? fmt::format("/_parameters/{}/name: parameter '{}' is declared twice", i, p.name)
                            : fmt::format("/_parameters/{}/name: '{}' and '{}' have the same id; rename one",
                                          i, p.name, _parameters[j].name);
                return false;
            }
        }
    }
    for (size_t i = 0; i < _states.size(); ++i) {
        const AnimatorState& s = _states[i];
        // The "Any" name is reserved: a transition from a state called that would be read as one
        // from every state.
        if (s.name.empty() || s.name == ANY_STATE) {
            error = fmt::format("/_states/{}/name: a state needs a name other than '{}'", i, ANY_STATE);
            return false;
        }
        // FindState gives the first match, so a repeated name shows up as a lower index. With
        // states Open, Close, Open, the check at i = 2 gets 0 and fails.
        if (FindState(s.name) != static_cast<int>(i)) {
            error = fmt::format("/_states/{}/name: state '{}' is declared twice", i, s.name);
            return false;
        }
    }
    if (_defaultState.empty()) {
        // A controller without states passes with -1, as long as no default state is named.
        _defaultIndex = _states.empty() ? -1 : 0;
    } else {
        _defaultIndex = FindState(_defaultState);
        if (_defaultIndex < 0) {
            error = fmt::format("/_defaultState: no state '{}'", _defaultState);
            return false;
        }
    }
    for (size_t i = 0; i < _transitions.size(); ++i) {
        AnimatorTransition& t = _transitions[i];
        // Tested before the lookup because -1 has two meanings here: "from any state" when stored
        // in fromState, but "not found" when returned by FindState.
        if (t.from == ANY_STATE) {
            t.fromState = -1;
        } else {
            t.fromState = FindState(t.from);
            if (t.fromState < 0) {
                error = fmt::format("/_transitions/{}/from: no state '{}' (or '{}')", i, t.from, ANY_STATE);
                return false;
            }
        }
        t.toState = FindState(t.to);
        if (t.toState < 0) {
            error = fmt::format("/_transitions/{}/to: no state '{}'", i, t.to);
            return false;
        }
        // An empty condition list is accepted when there is an exit time, which then decides
        // alone.
        if (t.conditions.empty() && !t.hasExitTime) {
            error = fmt::format("/_transitions/{}: a transition needs a condition or an exit time", i);
            return false;
        }
        for (size_t c = 0; c < t.conditions.size(); ++c) {
            AnimatorCondition& cond = t.conditions[c];
            cond.parameterIndex = FindParameter(Animator::StringToHash(cond.parameter));
            // The name is compared as well, because an undeclared name could share its hash with a
            // declared parameter and would silently test that one. The index test comes first so
            // that -1 is never used as an index.
            if (cond.parameterIndex < 0 || _parameters[cond.parameterIndex].name != cond.parameter) {
                error = fmt::format("/_transitions/{}/conditions/{}/parameter: no parameter '{}'", i, c,
                                    cond.parameter);
                return false;
            }
            AnimatorParameterType type = _parameters[cond.parameterIndex].type;
            if (!ModeFits(cond.mode, type)) {
                error = fmt::format(
                    "/_transitions/{}/conditions/{}/mode: this test does not fit {} parameter '{}'", i, c,
                    TypeName(type), cond.parameter);
                return false;
            }
        }
    }
    return true;
}

CLEARWAY_REGISTER(AnimatorParameter);
CLEARWAY_REGISTER(AnimatorState);
CLEARWAY_REGISTER(AnimatorCondition);
CLEARWAY_REGISTER(AnimatorTransition);
CLEARWAY_REGISTER(AnimatorController);

} // namespace engine

/*
 * Plays the clips of a controller's states on an object and its children. Each late tick Step
 * advances the current state's time, writes the clip's pose through Sample, then takes at most one
 * transition and samples again if it did. Parameter setters write into _parameters, floats in the
 * order of the controller's parameters, which transition conditions read. EnsureReady runs before
 * that list is used, since it refills it and leaves the state when the controller changes. Bind
 * caches which curves of a clip reach which targets.
 */
#include "engine/animation/Animator.h"

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>
#include <fmt/core.h>
#include <unordered_map>

namespace engine {

namespace {

constexpr int MASK_FLOAT = 1 << static_cast<int>(AnimatorParameterType::Float);
constexpr int MASK_INT = 1 << static_cast<int>(AnimatorParameterType::Int);
constexpr int MASK_BOOL = 1 << static_cast<int>(AnimatorParameterType::Bool);
constexpr int MASK_TRIGGER = 1 << static_cast<int>(AnimatorParameterType::Trigger);

// Bits of a target's touched field: which parts of the transform the current Sample has loaded and
// must write back.
constexpr uint8_t TOUCH_POSITION = 1, TOUCH_ROTATION = 2, TOUCH_SCALE = 4;

/// Names seen by StringToHash, so that warnings about an id can name it.
std::unordered_map<int, std::string>& HashNames() {
    static std::unordered_map<int, std::string> names;
    return names;
}

std::string NameOfHash(int id) {
    auto& names = HashNames();
    auto it = names.find(id);
    return it != names.end() ? "'" + it->second + "'" : fmt::format("with id {}", id);
}

const std::string EMPTY;

} // namespace

void AnimationClipOverride::Reflect(TypeBuilder<AnimationClipOverride>& t) {
    t.Field("original", &AnimationClipOverride::original);
    t.Field("clip", &AnimationClipOverride::clip);
}

void Animator::Reflect(TypeBuilder<Animator>& t) {
    t.Field("_controller", &Animator::_controller);
    t.Field("_overrides", &Animator::_overrides);
}

int Animator::StringToHash(std::string_view name) {
    // FNV-1a: stable across runs and platforms, so ids may be kept in class constants.
    uint32_t h = 2166136261u;
    for (char c : name) {
        // The cast to an unsigned byte gives the same id whether char is signed or not; the
        // product wraps modulo 2^32.
        h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    }
    int id = static_cast<int>(h);
    auto& names = HashNames();
    if (names.find(id) == names.end()) {
        names.emplace(id, std::string(name));
    }
    return id;
}

AnimatorController* Animator::Controller() const {
    return _controller.Get();
}

void Animator::SetController(AnimatorController* controller) {
    _controller.Reset(controller);
    // Clearing _readyFor makes EnsureReady start over even when the same controller is set again:
    // state left, parameters back to defaults.
    _readyFor = nullptr;
    _bindings.clear();
    EnsureReady();
}

// A null clip removes the override. ResolveClip looks overrides up on each call, so a change shows
// at the next sample while the state's time carries on.
void Animator::SetClipOverride(std::string_view original, AnimationClip* clip) {
    for (auto it = _overrides.begin(); it != _overrides.end(); ++it) {
        if (it->original == original) {
            if (clip) {
                it->clip.Reset(clip);
            } else {
                _overrides.erase(it);
            }
            return;
        }
    }
    if (clip) {
        _overrides.push_back({std::string(original), Ref<AnimationClip>(clip)});
    }
}

// Overrides are matched by the asset name of the state's own clip, not by the state's name, so a
// state without a clip cannot be overridden. An index out of range, such as -1 before the first
// step, gives null.
AnimationClip* Animator::ResolveClip(int stateIndex) const {
    const AnimatorController* controller = _controller.Get();
    if (!controller || stateIndex < 0 || stateIndex >= static_cast<int>(controller->States().size())) {
        return nullptr;
    }
    AnimationClip* clip = controller->States()[stateIndex].clip.Get();
    if (!clip) {
        return nullptr;
    }
    for (auto& o : _overrides) {
        if (o.clip && o.original == clip->AssetName()) {
            return o.clip.Get();
        }
    }
    return clip;
}

void Animator::OnCreate() {
    EnsureReady();
}

void Animator::OnLateTick() {
    Step(Time::DeltaTime());
}

// Compares controller pointers, so repeated calls leave a running state alone. State -1 means none
// is entered yet: the next Step enters the default state. Returns whether there is a controller.
bool Animator::EnsureReady() {
    const AnimatorController* controller = _controller.Get();
    if (controller != _readyFor) {
        _readyFor = controller;
        _state = -1;
        _stateTime = 0.0f;
        ResetParameters();
    }
    return controller != nullptr;
}

// Rebuilds the values so that index i belongs to the controller's parameter i. Bool and Trigger
// defaults become exactly 0 or 1: a default of 5 is stored as 1.
void Animator::ResetParameters() {
    _parameters.clear();
    if (const AnimatorController* controller = _controller.Get()) {
        for (auto& p : controller->Parameters()) {
            _parameters.push_back(p.type == AnimatorParameterType::Float ||
                                          p.type == AnimatorParameterType::Int
                                      ? p.defaultValue
                                      : (p.defaultValue != 0.0f ? 1.0f : 0.0f));
        }
    }
}

void Animator::WarnOnce(const std::string& message) const {
    if (std::find(_warned.begin(), _warned.end(), message) != _warned.end()) {
        return;
    }
    _warned.push_back(message);
    Log::Warning(message);
}

// Common gate of the parameter setters and getters: turns an id into an index into _parameters, or
// warns and gives -1.
int Animator::ParameterIndex(int id, int expectedTypeMask, const char* operation) const {
    const AnimatorController* controller = _controller.Get();
    if (!controller) {
        WarnOnce(fmt::format("Animator on '{}': {} parameter {} without a controller; ignored", Name(),
                             operation, NameOfHash(id)));
        return -1;
    }
    // The getters are const but may be the first call after the controller changed, when
    // _parameters still belongs to the old one.
    const_cast<Animator*>(this)->EnsureReady();
    int index = controller->FindParameter(id);
    if (index < 0) {
        WarnOnce(fmt::format("Animator on '{}': controller '{}' has no parameter {} ({}); ignored", Name(),
                             controller->AssetName(), NameOfHash(id), operation));
        return -1;
    }
    if (!((1 << static_cast<int>(controller->Parameters()[index].type)) & expectedTypeMask)) {
        WarnOnce(
            fmt::format("Animator on '{}': parameter '{}' of controller '{}' is not of the type {} needs; "
                        "ignored",
                        Name(), controller->Parameters()[index].name, controller->AssetName(), operation));
        return -1;
    }
    return index;
}

// The value stays set until a transition that tests it is taken or other code resets it, so a
// trigger set between steps is not lost.
void Animator::SetTrigger(int id) {
    if (int i = ParameterIndex(id, MASK_TRIGGER | MASK_BOOL, "SetTrigger"); i >= 0) {
        _parameters[i] = 1.0f;
    }
}
void Animator::ResetTrigger(int id) {
    if (int i = ParameterIndex(id, MASK_TRIGGER | MASK_BOOL, "ResetTrigger"); i >= 0) {
        _parameters[i] = 0.0f;
    }
}
void Animator::SetFloat(int id, float value) {
    // NaN would fail both Greater and Less, so a non-finite value is refused and the stored one
    // stays.
    if (!std::isfinite(value)) {
        WarnOnce(
            fmt::format("Animator on '{}': SetFloat {} with {}; ignored", Name(), NameOfHash(id), value));
        return;
    }
    if (int i = ParameterIndex(id, MASK_FLOAT, "SetFloat"); i >= 0) {
        _parameters[i] = value;
    }
}
float Animator::GetFloat(int id) const {
    int i = ParameterIndex(id, MASK_FLOAT | MASK_INT, "GetFloat");
    return i >= 0 ? _parameters[i] : 0.0f;
}
void Animator::SetBool(int id, bool value) {
    if (int i = ParameterIndex(id, MASK_BOOL | MASK_TRIGGER, "SetBool"); i >= 0) {
        _parameters[i] = value ? 1.0f : 0.0f;
    }
}
bool Animator::GetBool(int id) const {
    int i = ParameterIndex(id, MASK_BOOL | MASK_TRIGGER, "GetBool");
    return i >= 0 && _parameters[i] != 0.0f;
}
void Animator::SetInteger(int id, int value) {
    if (int i = ParameterIndex(id, MASK_INT, "SetInteger"); i >= 0) {
        _parameters[i] = static_cast<float>(value);
    }
}
int Animator::GetInteger(int id) const {
    int i = ParameterIndex(id, MASK_INT, "GetInteger");
    return i >= 0 ? static_cast<int>(std::lround(_parameters[i])) : 0;
}

// Restarts the state from time 0 even if it is already playing. The pose changes at the next Step,
// which adds its delta before sampling.
void Animator::Play(std::string_view stateName) {
    if (!EnsureReady()) {
        Log::Warning(fmt::format("Animator on '{}': Play('{}') without a controller", Name(), stateName));
        return;
    }
    int index = _controller->FindState(stateName);
    if (index < 0) {
        Log::Warning(fmt::format("Animator on '{}': controller '{}' has no state '{}'", Name(),
                                 _controller->AssetName(), stateName));
        return;
    }
    EnterState(index);
}

const std::string& Animator::CurrentStateName() const {
    const AnimatorController* controller = _controller.Get();
    // After a controller change _state still indexes the old controller's states until EnsureReady
    // runs, hence the comparison with _readyFor.
    if (!controller || controller != _readyFor || _state < 0 ||
        _state >= static_cast<int>(controller->States().size())) {
        return EMPTY;
    }
    return controller->States()[_state].name;
}

// Keeps growing past 1 after the clip's end: 3 seconds in a clip of 2 gives 1.5. A state with no
// clip or no length reports 1, so it counts as finished for exit times up to 1.
float Animator::NormalizedTime() const {
    AnimationClip* clip = ResolveClip(_state);
    if (!clip || clip->Duration() <= 0.0f) {
        return 1.0f;
    }
    return _stateTime / clip->Duration();
}

void Animator::EnterState(int index) {
    _state = index;
    _stateTime = 0.0f;
}

// All conditions must hold, and an empty list holds, which lets an exit time alone drive a
// transition.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (auto& c : t.conditions) {
        float v = _parameters[c.parameterIndex];
        bool ok = false;
        switch (c.mode) {
        case AnimatorConditionMode::If:
            ok = v != 0.0f;
            break;
        case AnimatorConditionMode::IfNot:
            ok = v == 0.0f;
            break;
        case AnimatorConditionMode::Greater:
            ok = v > c.threshold;
            break;
        case AnimatorConditionMode::Less:
            ok = v < c.threshold;
            break;
        case AnimatorConditionMode::Equals:
            // Both sides are rounded, so 1.6 equals a threshold of 2.
            ok = std::lround(v) == std::lround(c.threshold);
            break;
        case AnimatorConditionMode::NotEqual:
            ok = std::lround(v) != std::lround(c.threshold);
            break;
        }
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool Animator::TryTransitions() {
    const AnimatorController& controller = *_controller;
    const auto& transitions = controller.Transitions();
    // Transitions from any state come first, then the current state's, each in authored order.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : transitions) {
            bool fromAny = t.fromState < 0;
            if ((pass == 0) != fromAny || (!fromAny && t.fromState != _state)) {
                continue;
            }
            // Without this test a condition that stays true would restart the same state on every
            // step.
            if (fromAny && t.toState == _state && !t.canTransitionToSelf) {
                continue;
            }
            // With an exit time of 0.75 and a clip of 2 seconds, this lets the transition through
            // from 1.5 seconds on.
            if (t.hasExitTime && NormalizedTime() < t.exitTime) {
                continue;
            }
            if (!ConditionsHold(t)) {
                continue;
            }
            // Triggers are used up only once the whole transition is accepted, so one that fails
            // on another condition leaves them set. Bool values are kept.
            for (auto& c : t.conditions) {
                if (controller.Parameters()[c.parameterIndex].type == AnimatorParameterType::Trigger) {
                    _parameters[c.parameterIndex] = 0.0f;
                }
            }
            EnterState(t.toState);
            return true;
        }
    }
    return false;
}

void Animator::Step(float deltaTime) {
    if (!EnsureReady() || _controller->States().empty()) {
        return;
    }
    if (!std::isfinite(deltaTime)) {
        deltaTime = 0.0f;
    }
    // The first step does not add its delta, so the default state is first shown at time 0.
    if (_state < 0) {
        EnterState(_controller->DefaultState());
    } else {
        float speed = _controller->States()[_state].speed;
        _stateTime = std::max(_stateTime + deltaTime * speed, 0.0f);
    }
    // Sample the state being left too, so that a clip that ends in this step shows its last pose.
    Sample();
    // The second sample puts the new state's pose at time 0 over the old one. Properties the new
    // clip has no curve for keep what the old clip wrote.
    if (TryTransitions()) {
        Sample();
    }
}

// Returns an index because later additions can move the list's elements. A path that was not found
// is stored too, so it is not searched for again.
int Animator::FindOrAddTarget(const std::string& path) {
    for (size_t i = 0; i < _targets.size(); ++i) {
        if (_targets[i].path == path) {
            return static_cast<int>(i);
        }
    }
    Target t;
    t.path = path;
    if (Transform* found = GetTransform().Find(path)) {
        t.transform.Reset(found);
        t.renderer.Reset(found->GetGameObject().GetComponent<MeshRenderer>());
    }
    _targets.push_back(std::move(t));
    return static_cast<int>(_targets.size()) - 1;
}

// Resolves a clip's curve paths once, so the warnings below appear at binding and not on each
// sample. The returned reference is good until _bindings changes again.
const Animator::ClipBinding& Animator::Bind(AnimationClip& clip) {
    for (auto& b : _bindings) {
        if (b.clip.Get() == &clip) {
            return b;
        }
    }
    // Forget bindings of clips that are gone before adding one.
    _bindings.erase(
        std::remove_if(_bindings.begin(), _bindings.end(), [](const ClipBinding& b) { return !b.clip; }),
        _bindings.end());
    ClipBinding binding;
    binding.clip.Reset(&clip);
    const auto& curves = clip.Curves();
    for (size_t i = 0; i < curves.size(); ++i) {
        const AnimationCurve& c = curves[i];
        int target = FindOrAddTarget(c.path);
        const Target& t = _targets[target];
        std::string where = c.path.empty() ? "its own object" : "'" + c.path + "'";
        if (!t.transform) {
            Log::Warning(
                fmt::format("Animator on '{}': clip '{}' animates {}, which is not there; that curve is "
                            "skipped",
                            Name(), clip.AssetName(), where));
            continue;
        }
        if (c.IsMaterial() && !t.renderer) {
            Log::Warning(
                fmt::format("Animator on '{}': clip '{}' animates material property '{}' of {}, which has "
                            "no MeshRenderer; that curve is skipped",
                            Name(), clip.AssetName(), c.material, where));
            continue;
        }
        binding.curves.push_back({static_cast<int>(i), target});
    }
    _bindings.push_back(std::move(binding));
    return _bindings.back();
}

// Works in three passes: clear the marks, collect values per target, write each transform. Curves
// for single axes are thus merged: a PositionY curve loads the current position, replaces y and
// leaves x and z. Active and material curves write at once in the middle pass.
void Animator::Sample() {
    AnimationClip* clip = ResolveClip(_state);
    if (!clip) {
        return;
    }
    const float time = clip->LocalTime(_stateTime);
    const ClipBinding& binding = Bind(*clip);
    const auto& curves = clip->Curves();

    for (const CurveBinding& cb : binding.curves) {
        Target& t = _targets[cb.target];
        t.touched = 0;
    }
    for (const CurveBinding& cb : binding.curves) {
        Target& t = _targets[cb.target];
        Transform* transform = t.transform.Get();
        if (!transform) {
            continue;
        }
        const AnimationCurve& c = curves[cb.curve];
        // The ranges below follow the order of the enum values. PositionX is 0, so p is the axis
        // itself; RotationY is 4, and minus 3 gives axis 1.
        const int p = static_cast<int>(c.property);
        if (c.property <= AnimatedProperty::PositionZ) {
            if (!(t.touched & TOUCH_POSITION)) {
                t.position = transform->LocalPosition();
                t.touched |= TOUCH_POSITION;
            }
            t.position[p] = c.Evaluate(time);
        } else if (c.property <= AnimatedProperty::RotationZ) {
            if (!(t.touched & TOUCH_ROTATION)) {
                // Reading angles back from a quaternion can give another triple for the same
                // rotation, such as -90 for 270; the axes without a curve might then no longer
                // match the animated one.
                glm::quat current = transform->LocalRotation();
                // Start from the angles last written unless something else turned the object since.
                if (!t.eulerKnown || current != t.written) {
                    t.euler = Transform::QuatToEuler(current);
                    t.eulerKnown = true;
                }
                t.rotation = t.euler;
                t.touched |= TOUCH_ROTATION;
            }
            t.rotation[p - static_cast<int>(AnimatedProperty::RotationX)] = c.Evaluate(time);
        } else if (c.property <= AnimatedProperty::ScaleZ) {
            if (!(t.touched & TOUCH_SCALE)) {
                t.scale = transform->LocalScale();
                t.touched |= TOUCH_SCALE;
            }
            t.scale[p - static_cast<int>(AnimatedProperty::ScaleX)] = c.Evaluate(time);
        } else if (c.property == AnimatedProperty::Active) {
            bool active = c.Evaluate(time) >= 0.5f;
            GameObject& object = transform->GetGameObject();
            if (object.ActiveSelf() != active) {
                object.SetActive(active);
            }
        } else if (MeshRenderer* renderer = t.renderer.Get()) {
            // The block is read, changed in one property and written back, so that its other
            // values survive. Each curve does the full round because the next may address another
            // slot or renderer.
            if (c.slot < 0) {
                renderer->GetPropertyBlock(_block);
            } else {
                renderer->GetPropertyBlock(_block, c.slot);
            }
            if (c.property == AnimatedProperty::MaterialFloat) {
                _block.SetFloat(c.propertyId, c.Evaluate(time));
            } else {
                _block.SetColor(c.propertyId, c.EvaluateColor(time));
            }
            if (c.slot < 0) {
                renderer->SetPropertyBlock(_block);
            } else {
                renderer->SetPropertyBlock(_block, c.slot);
            }
        }
    }
    for (const CurveBinding& cb : binding.curves) {
        Target& t = _targets[cb.target];
        Transform* transform = t.transform.Get();
        // Several curves can share a target; the first visit writes it and clears touched, so
        // later visits skip it.
        if (!transform || !t.touched) {
            continue;
        }
        if (t.touched & TOUCH_POSITION) {
            transform->SetLocalPosition(t.position);
        }
        if (t.touched & TOUCH_ROTATION) {
            transform->SetLocalEulerAngles(t.rotation);
            t.euler = t.rotation;
            // Read back rather than computed, so that the next Sample compares with exactly what
            // the transform stores.
            t.written = transform->LocalRotation();
        }
        if (t.touched & TOUCH_SCALE) {
            transform->SetLocalScale(t.scale);
        }
        t.touched = 0;
    }
}

CLEARWAY_REGISTER(AnimationClipOverride);
CLEARWAY_REGISTER(Animator);

} // namespace engine

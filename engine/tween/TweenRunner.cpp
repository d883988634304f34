/*
 * Runs a world's tweens from one pool: a start call validates its arguments, takes a free slot and
 * lists it as active; Update then steps the listed slots, captures each start value when the delay
 * ends, and writes eased values to the target. Tweens and callbacks are parallel arrays sharing
 * one index. Release bumps a slot's generation, so handles and active entries of a dead tween stop
 * matching without a search, and Update later drops those entries. Setters and completion
 * callbacks can re-enter the runner, so positions are kept as indices across them.
 */
#include "engine/tween/TweenRunner.h"

#include "engine/content/FieldTraits.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/ui/RectTransform.h"

#include <atomic>
#include <cmath>
#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

namespace engine {

namespace {

// Starts at 1 because a handle treats runner id 0 as having no runner.
std::atomic<uint32_t> s_nextRunnerId{1};
// Must not be zero: Acquire grows the pool by doubling.
constexpr size_t INITIAL_POOL = 64;

// Content names, so designer data can choose a loop type by name.
const bool s_loopTypeNamesRegistered = [] {
    RegisterEnum<LoopType>("LoopType", {{"Restart", 0}, {"Yoyo", 1}});
    return true;
}();

// The quaternion constructor takes w first, while the vec4 keeps it last.
glm::quat ToQuat(const glm::vec4& v) {
    return glm::quat(v.w, v.x, v.y, v.z);
}
glm::vec4 FromQuat(const glm::quat& q) {
    return glm::vec4(q.x, q.y, q.z, q.w);
}

bool IsFinite(const glm::vec4& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

bool IsPositionProperty(TweenProperty p) {
    return p == TweenProperty::LocalPositionAxis || p == TweenProperty::LocalPosition ||
           p == TweenProperty::WorldPosition;
}

// The canvas layout places a UI element from its anchored position every frame, overwriting the
// transform's position: position tweens of UI elements go through the anchored position instead.
RectTransform* RectOf(const Tween& t) {
    // The flag is set only for position properties, whose target is a Transform, so the cast
    // holds. The component is looked up on each use rather than cached in the tween.
    return t.uiElement ? static_cast<Transform*>(t.target)->GetGameObject().GetComponent<RectTransform>()
                       : nullptr;
}

/// Moves a UI element's anchored position to `anchored`, and its transform by the same amount so
/// that reads before the next layout agree with it.
void MoveAnchored(RectTransform& rect, Transform& transform, const glm::vec2& anchored, float localZ) {
    // Taken before the anchored position is overwritten, or the difference would be zero. Going
    // from x = 10 to x = 15 moves a local x of 110 to 115; z has no anchored counterpart and is
    // set directly.
    const glm::vec2 delta = anchored - rect.AnchoredPosition();
    rect.SetAnchoredPosition(anchored);
    const glm::vec3 local = transform.LocalPosition();
    transform.SetLocalPosition({local.x + delta.x, local.y + delta.y, localZ});
}

} // namespace

TweenRunner::TweenRunner() : _id(s_nextRunnerId.fetch_add(1)) {
    Reserve(INITIAL_POOL);
}

// Creates the runner on first use in a world, and returns null only when there is no current
// world.
TweenRunner* TweenRunner::Current() {
    World* world = World::Current();
    if (!world) {
        return nullptr;
    }
    if (auto* runner = world->GetSubsystem<TweenRunner>()) {
        return runner;
    }
    return &world->AddSubsystem<TweenRunner>();
}

// Only grows. Growing can move both arrays, so a reference into them must not be used after a call
// that may start a tween.
void TweenRunner::Reserve(size_t count) {
    if (count <= _tweens.size()) {
        return;
    }
    size_t old = _tweens.size();
    _tweens.resize(count);
    _callbacks.resize(count);
    // Capacity for every slot up front: releasing and re-listing inside the update never allocates.
    _free.reserve(count);
    _active.reserve(count);
    // Pushed from high to low so that the lowest new index is handed out first: growing from 64 to
    // 128 pushes 127 down to 64, and the next Acquire returns 64.
    for (size_t i = count; i-- > old;) {
        _free.push_back(static_cast<uint32_t>(i));
    }
}

// The slot leaves the free list but is not alive until Prepare fills it in. Take references to the
// pool after this call, since it may resize.
uint32_t TweenRunner::Acquire() {
    if (_free.empty()) {
        Reserve(_tweens.size() * 2);
    }
    uint32_t index = _free.back();
    _free.pop_back();
    return index;
}

// The slot must be in use: releasing it twice would list it twice as free and hand it to two
// tweens. Its active entry stays behind, so this can be called while that list is being walked.
void TweenRunner::Release(uint32_t index) {
    Tween& t = _tweens[index];
    t.alive = false;
    t.target = nullptr;
    t.targetOwner = nullptr;
    // Wraps from the largest value to 1, skipping the 0 that a default handle carries.
    t.generation = t.generation + 1 == 0 ? 1 : t.generation + 1;
    _callbacks[index].Clear();
    _free.push_back(index);
}

// The part shared by the start calls. It resets the slot, so no option of its previous tween
// carries over, and lists it; the caller then sets the property, end value and accessors before
// the next update sees them.
TweenHandle TweenRunner::Prepare(uint32_t index, Object& target, float duration) {
    Tween& t = _tweens[index];
    if (!(duration >= 0.0f)) {
        Log::Warning(fmt::format("Tween: duration {} is not valid; using 0", duration));
        duration = 0.0f;
    }
    // Kept across the reset, which would put the generation back to 1 and let old handles match
    // again.
    uint32_t generation = t.generation;
    t = Tween{};
    t.generation = generation;
    t.alive = true;
    t.duration = duration;
    t.targetHandle = target.Handle();
    t.target = &target;
    t.targetOwner = target.OwnerObject();
    _active.push_back({index, generation});
    return TweenHandle(_id, index, generation);
}

// The target must be a Transform for the properties accepted here, because later steps cast it
// without a check. Refused arguments return an inactive handle before a slot is taken.
TweenHandle TweenRunner::Start(TweenProperty property, Object& target, const glm::vec4& end, float duration,
                               uint8_t axis) {
    if (!IsFinite(end)) {
        Log::Warning("Tween: the end value is not finite; no tween started");
        return {};
    }
    if (property == TweenProperty::Float || property == TweenProperty::Vector4) {
        Log::Error("Tween: a float or vector tween needs a getter and a setter (StartFloat / StartVector)");
        return {};
    }
    uint32_t index = Acquire();
    TweenHandle handle = Prepare(index, target, duration);
    Tween& t = _tweens[index];
    t.property = property;
    // Keeps the later vec3 indexing in range: an axis of 7 acts as 2, the z component.
    t.axis = axis > 2 ? 2 : axis;
    t.end = end;
    t.uiElement = IsPositionProperty(property) &&
                  static_cast<Transform&>(target).GetGameObject().GetComponent<RectTransform>() != nullptr;
    if (property == TweenProperty::LocalRotation) {
        glm::quat q = ToQuat(end);
        float len = glm::length(q);
        // Interpolation needs a unit quaternion, so (0, 0, 0, 2) becomes (0, 0, 0, 1). A length
        // near zero cannot be divided by and falls back to no rotation.
        t.end = len > 1e-6f ? FromQuat(q / len) : glm::vec4(0, 0, 0, 1);
    }
    return handle;
}

// The target only decides how long the tween lives and which object kills it; values pass through
// the accessors. The getter is first called when the delay ends, not here.
TweenHandle TweenRunner::StartFloat(Object& target, std::function<float()> get,
                                    std::function<void(float)> set, float end, float duration) {
    if (!std::isfinite(end) || !get || !set) {
        Log::Warning(
            "Tween: a float tween needs a finite end value, a getter and a setter; no tween started");
        return {};
    }
    uint32_t index = Acquire();
    TweenHandle handle = Prepare(index, target, duration);
    Tween& t = _tweens[index];
    t.property = TweenProperty::Float;
    t.end = glm::vec4(end, 0, 0, 0);
    _callbacks[index].getFloat = std::move(get);
    _callbacks[index].setFloat = std::move(set);
    return handle;
}

TweenHandle TweenRunner::StartVector(Object& target, std::function<glm::vec4()> get,
                                     std::function<void(const glm::vec4&)> set, const glm::vec4& end,
                                     float duration) {
    if (!IsFinite(end) || !get || !set) {
        Log::Warning(
            "Tween: a vector tween needs a finite end value, a getter and a setter; no tween started");
        return {};
    }
    uint32_t index = Acquire();
    TweenHandle handle = Prepare(index, target, duration);
    Tween& t = _tweens[index];
    t.property = TweenProperty::Vector4;
    t.end = end;
    _callbacks[index].getVector = std::move(get);
    _callbacks[index].setVector = std::move(set);
    return handle;
}

// The generation rejects a slot that was reused: a handle holding 3 finds nothing once the slot is
// at 4. The pointer lasts only until the pool grows.
Tween* TweenRunner::Find(uint32_t index, uint32_t generation) {
    if (index >= _tweens.size()) {
        return nullptr;
    }
    Tween& t = _tweens[index];
    return t.alive && t.generation == generation ? &t : nullptr;
}

void TweenRunner::Kill(uint32_t index, uint32_t generation) {
    if (Find(index, generation)) {
        Release(index);
    }
}

// Accepts the driven object or its owner. Liveness is tested as well as the address, because a new
// object could occupy the address of a destroyed one.
bool TweenRunner::Matches(const Tween& tween, const Object& target) {
    return tween.alive && tween.targetHandle.Alive() &&
           (tween.target == &target || tween.targetOwner == &target);
}

int TweenRunner::Kill(const Object& target) {
    int killed = 0;
    for (const ActiveEntry& e : _active) {
        Tween& t = _tweens[e.index];
        // A reused slot can have a stale entry beside its current one; the generation test makes
        // it count once.
        if (t.generation == e.generation && Matches(t, target)) {
            Release(e.index);
            ++killed;
        }
    }
    return killed;
}

void TweenRunner::KillAll() {
    for (const ActiveEntry& e : _active) {
        if (_tweens[e.index].alive && _tweens[e.index].generation == e.generation) {
            Release(e.index);
        }
    }
    // The stale entries are dropped by the next update (which may be running right now).
}

bool TweenRunner::IsTweening(const Object& target) const {
    for (const ActiveEntry& e : _active) {
        const Tween& t = _tweens[e.index];
        if (t.generation == e.generation && Matches(t, target)) {
            return true;
        }
    }
    return false;
}

// Checks each entry because the list can hold stale ones. Waiting tweens count, and so does one
// whose target has died until its next step.
size_t TweenRunner::ActiveCount() const {
    size_t n = 0;
    for (const ActiveEntry& e : _active) {
        const Tween& t = _tweens[e.index];
        n += t.alive && t.generation == e.generation;
    }
    return n;
}

void TweenRunner::Update(float deltaTime) {
    // A negative or NaN step counts as 0, so time never runs backwards.
    if (!(deltaTime >= 0.0f)) {
        deltaTime = 0.0f;
    }
    // Callbacks may start tweens (appended past `count`) or kill any tween (its entry goes stale):
    // walk by index and keep the survivors in order.
    const size_t count = _active.size();
    size_t write = 0;
    for (size_t i = 0; i < count; ++i) {
        // Copied because a callback inside Step may grow the list and move its storage.
        ActiveEntry e = _active[i];
        const Tween& t = _tweens[e.index];
        if (!t.alive || t.generation != e.generation) {
            continue;
        }
        if (Step(e.index, deltaTime)) {
            // Compacts in place: write never passes i, so no unread entry is overwritten. With A,
            // a stale B and C, the list becomes A, C, and an entry added meanwhile follows them.
            _active[write++] = e;
        }
    }
    for (size_t i = count; i < _active.size(); ++i) {
        _active[write++] = _active[i];
    }
    _active.resize(write);
}

// Reads the value at the moment the delay ends, so changes made while waiting are included.
void TweenRunner::CaptureStart(Tween& t, TweenCallbacks& callbacks) {
    RectTransform* rect = RectOf(t);
    switch (t.property) {
    case TweenProperty::LocalPositionAxis:
        // Anchored positions have only x and y, so a z tween uses the local position even on a UI
        // element.
        if (rect && t.axis < 2) {
            t.start = glm::vec4(rect->AnchoredPosition()[t.axis], 0, 0, 0);
        } else {
            t.start = glm::vec4(static_cast<Transform*>(t.target)->LocalPosition()[t.axis], 0, 0, 0);
        }
        break;
    case TweenProperty::LocalPosition:
        t.start = glm::vec4(static_cast<Transform*>(t.target)->LocalPosition(), 0);
        if (rect) {
            t.start.x = rect->AnchoredPosition().x;
            t.start.y = rect->AnchoredPosition().y;
        }
        break;
    case TweenProperty::WorldPosition:
        t.start = glm::vec4(static_cast<Transform*>(t.target)->Position(), 0);
        break;
    case TweenProperty::LocalRotation:
        t.start = FromQuat(static_cast<Transform*>(t.target)->LocalRotation());
        break;
    case TweenProperty::LocalScaleAxis:
        t.start = glm::vec4(static_cast<Transform*>(t.target)->LocalScale()[t.axis], 0, 0, 0);
        break;
    case TweenProperty::LocalScale:
        t.start = glm::vec4(static_cast<Transform*>(t.target)->LocalScale(), 0);
        break;
    case TweenProperty::Float:
        t.start = glm::vec4(callbacks.getFloat(), 0, 0, 0);
        break;
    case TweenProperty::Vector4:
        t.start = callbacks.getVector();
        break;
    }
}

void TweenRunner::Apply(Tween& t, TweenCallbacks& callbacks, const glm::vec4& value) {
    RectTransform* rect = RectOf(t);
    switch (t.property) {
    case TweenProperty::LocalPositionAxis: {
        auto* transform = static_cast<Transform*>(t.target);
        // Starts from the current position and replaces one component, so separate x and y tweens
        // can run on one object together.
        glm::vec3 p = transform->LocalPosition();
        if (rect && t.axis < 2) {
            glm::vec2 anchored = rect->AnchoredPosition();
            anchored[t.axis] = value.x;
            MoveAnchored(*rect, *transform, anchored, p.z);
            break;
        }
        p[t.axis] = value.x;
        transform->SetLocalPosition(p);
        break;
    }
    case TweenProperty::LocalPosition:
        if (rect) {
            MoveAnchored(*rect, *static_cast<Transform*>(t.target), glm::vec2(value), value.z);
            break;
        }
        static_cast<Transform*>(t.target)->SetLocalPosition(glm::vec3(value));
        break;
    case TweenProperty::WorldPosition: {
        auto* transform = static_cast<Transform*>(t.target);
        const glm::vec3 before = transform->LocalPosition();
        transform->SetPosition(glm::vec3(value));
        if (rect) {
            // The world point, as a move within the parent, becomes a move of the anchored position.
            const glm::vec3 moved = transform->LocalPosition() - before;
            rect->SetAnchoredPosition(rect->AnchoredPosition() + glm::vec2(moved));
        }
        break;
    }
    case TweenProperty::LocalRotation:
        static_cast<Transform*>(t.target)->SetLocalRotation(ToQuat(value));
        break;
    case TweenProperty::LocalScaleAxis: {
        auto* transform = static_cast<Transform*>(t.target);
        glm::vec3 s = transform->LocalScale();
        s[t.axis] = value.x;
        transform->SetLocalScale(s);
        break;
    }
    case TweenProperty::LocalScale:
        static_cast<Transform*>(t.target)->SetLocalScale(glm::vec3(value));
        break;
    case TweenProperty::Float:
        callbacks.setFloat(value.x);
        break;
    case TweenProperty::Vector4:
        callbacks.setVector(value);
        break;
    }
}

// Returns true while the entry should stay listed. On false the slot has already been released,
// here or by a callback.
bool TweenRunner::Step(uint32_t index, float deltaTime) {
    Tween& t = _tweens[index];
    TweenCallbacks& callbacks = _callbacks[index];
    if (!t.targetHandle.Alive()) {
        Release(index);
        return false;
    }
    float dt = deltaTime;
    if (!t.started) {
        // With 0.05 s of delay left and a 0.12 s frame, the delay becomes -0.07 and the first play
        // receives 0.07 s. Without a delay the whole frame counts.
        t.delay -= dt;
        if (t.delay > 0.0f) {
            return true;
        }
        dt = -t.delay; // the part of this frame after the delay ran out
        t.delay = 0.0f;
        t.started = true;
        t.elapsed = 0.0f;
        t.playsDone = 0;
        CaptureStart(t, callbacks);
    }

    t.elapsed += dt;
    bool finished = false;
    float progress;
    int playIndex;
    if (t.elapsed >= t.duration) {
        // One or more plays ended this update (several when a frame is longer than a play).
        double plays = t.duration > 0.0f ? std::floor(double(t.elapsed) / double(t.duration)) : 1.0;
        // With 3 loops, 1 play done and 2 more ended, the tween finishes in play index 2 at
        // progress 1, landing on that play's end however late the frame was. A Yoyo with an even
        // count therefore finishes at its start value.
        if (t.loops >= 0 && double(t.playsDone) + plays >= double(t.loops)) {
            finished = true;
            t.playsDone = t.loops;
            playIndex = t.loops - 1;
            progress = 1.0f;
        } else if (t.duration > 0.0f) {
            // Carries the remainder into the new play: 1.2 s into 0.5 s plays is 2 plays and 0.2
            // s, giving progress 0.4.
            t.elapsed = static_cast<float>(double(t.elapsed) - plays * double(t.duration));
            // Rounding back to float can leave a full duration, which would belong to the next
            // play.
            if (!(t.elapsed < t.duration)) {
                t.elapsed = 0.0f;
            }
            // Endless loops only need the parity of the play count, which also keeps it from overflowing.
            double parity = std::fmod(plays, 2.0);
            // With finite loops the count fits an int, as the branch above takes any case that
            // reaches the total.
            t.playsDone = t.loops < 0 ? (t.playsDone + int(parity)) & 1 : t.playsDone + int(plays);
            playIndex = t.playsDone;
            progress = t.elapsed / t.duration;
        } else {
            // Zero-length endless loop: one play per update, each landing on its end.
            playIndex = t.playsDone;
            // The parity makes a Yoyo alternate between the end and start values on successive
            // updates.
            t.playsDone = (t.playsDone + 1) & 1;
            t.elapsed = 0.0f;
            progress = 1.0f;
        }
    } else {
        playIndex = t.loops < 0 ? (t.playsDone & 1) : t.playsDone;
        // Here elapsed is below duration, so duration is above zero and the division is valid.
        progress = t.elapsed / t.duration;
    }

    // A Yoyo's odd plays are the forward play run backwards.
    bool backwards = t.loopType == LoopType::Yoyo && (playIndex & 1) != 0;
    // Reversing the input mirrors the curve in time: OutQuad a quarter of the way back is its
    // value at 0.75, or 0.9375, so the return starts slowly.
    float eased = backwards ? EvaluateEase(t.ease, 1.0f - progress) : EvaluateEase(t.ease, progress);

    glm::vec4 value;
    if (t.property == TweenProperty::LocalRotation) {
        // glm::slerp turns the shortest way (it flips the end when the dot product is negative).
        value = FromQuat(glm::normalize(glm::slerp(ToQuat(t.start), ToQuat(t.end), eased)));
    } else {
        // Not clamped, so overshooting curves pass the end: from 0 to 10, an eased 1.1 gives 11.
        value = t.start + (t.end - t.start) * eased;
        if (t.snapping) {
            // The last value is rounded too, so an end of 2.4 finishes at 2.
            value = glm::round(value);
        }
    }
    // Copied because the reference may no longer be valid once a setter has grown the pool.
    const uint32_t generation = t.generation;
    Apply(t, callbacks, value);
    // A setter may kill this tween or start others (which can move the pool): look it up again.
    if (!Find(index, generation)) {
        return false;
    }
    if (!finished) {
        return true;
    }
    // Release before calling back: the callback may start tweens that reuse this slot.
    std::function<void()> onComplete = std::move(_callbacks[index].onComplete);
    Release(index);
    // The handle already reads as inactive inside this call.
    if (onComplete) {
        onComplete();
    }
    return false;
}

} // namespace engine

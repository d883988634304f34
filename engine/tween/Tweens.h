#pragma once

#include "engine/core/Object.h"
#include "engine/tween/TweenHandle.h"

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <type_traits>

namespace engine {

class Transform;

/// Starting and stopping tweens from game code. Every helper uses the current world's TweenRunner;
/// without a world it logs an error and returns an inactive handle. A tween takes its start value
/// when it starts (after its delay), eases with Ease::OutQuad unless told otherwise, and dies
/// silently with its target. A negative or NaN duration is treated as 0 (finishing at the next
/// update) with a warning. A tween started during a frame, before the tween update, takes its first
/// step in that update (so one started in OnTick has moved by the end of the frame).
///
/// On a UI element (an object with a RectTransform) the canvas layout places the element from its
/// anchored position every frame, so the position tweens drive that instead: MoveLocalX/Y and the x
/// and y of MoveLocal run on the anchored position, in the canvas's reference units (z stays the
/// local z), and Move shifts the anchored position by the element's move within its parent.
///
///     Tweens::MoveLocalY(lid, 2.0f, 0.5f).SetEase(Ease::OutBack).OnComplete([this] { Open(); });
///     Tweens::To(image, [&] { return image.Alpha(); }, [&](float a) { image.SetAlpha(a); }, 0, 0.3f);
class Tweens {
public:
    /// One axis of the local position.
    static TweenHandle MoveLocalX(Transform& transform, float end, float duration);
    static TweenHandle MoveLocalY(Transform& transform, float end, float duration);
    static TweenHandle MoveLocalZ(Transform& transform, float end, float duration);
    /// The whole local position.
    static TweenHandle MoveLocal(Transform& transform, const glm::vec3& end, float duration);
    /// The world position.
    static TweenHandle Move(Transform& transform, const glm::vec3& end, float duration);
    /// The local rotation, the shortest way, to Euler angles in degrees (Z, then X, then Y).
    static TweenHandle RotateLocal(Transform& transform, const glm::vec3& endEulerDegrees, float duration);
    /// The local rotation, the shortest way, to a quaternion.
    static TweenHandle RotateLocal(Transform& transform, const glm::quat& end, float duration);
    /// One axis of the local scale.
    static TweenHandle ScaleLocalX(Transform& transform, float end, float duration);
    static TweenHandle ScaleLocalY(Transform& transform, float end, float duration);
    static TweenHandle ScaleLocalZ(Transform& transform, float end, float duration);
    /// The local scale towards (end, end, end).
    static TweenHandle ScaleLocalUniform(Transform& transform, float end, float duration);
    /// The whole local scale.
    static TweenHandle ScaleLocal(Transform& transform, const glm::vec3& end, float duration);

    /// Any float, read with `get` and written with `set` (an image's alpha or fill amount, a light's
    /// intensity); the tween belongs to `target` (Kill, IsTweening) and dies with it.
    static TweenHandle To(Object& target, std::function<float()> get, std::function<void(float)> set,
                          float end, float duration);
    /// Any four-component value, e.g. an RGBA colour, read with `get` and written with `set`.
    static TweenHandle ToVector4(Object& target, std::function<glm::vec4()> get,
                                 std::function<void(const glm::vec4&)> set, const glm::vec4& end,
                                 float duration);

    /// A value reached through a component's accessor pair, the usual way to fade or fill UI:
    /// `Tweens::To(image, &Image::Alpha, &Image::SetAlpha, 0.0f, 0.3f)`.
    template <class T, class Getter, class Setter>
    requires std::is_base_of_v<Object, T> && std::is_member_function_pointer_v<Getter> &&
        std::is_member_function_pointer_v<Setter>
    static TweenHandle To(T& target, Getter get, Setter set, float end, float duration) {
        T* t = &target;
        return To(
            target, [t, get]() -> float { return (t->*get)(); }, [t, set](float v) { (t->*set)(v); }, end,
            duration);
    }
    /// The same for a four-component value: `Tweens::ToVector4(text, &Text::Color, &Text::SetColor, red, 1)`.
    template <class T, class Getter, class Setter>
    requires std::is_base_of_v<Object, T> && std::is_member_function_pointer_v<Getter> &&
        std::is_member_function_pointer_v<Setter>
    static TweenHandle ToVector4(T& target, Getter get, Setter set, const glm::vec4& end, float duration) {
        T* t = &target;
        return ToVector4(
            target, [t, get]() -> glm::vec4 { return (t->*get)(); },
            [t, set](const glm::vec4& v) { (t->*set)(v); }, end, duration);
    }

    /// Stops every tween of `target` (for a game object: also of its transform and components)
    /// without completing it: no callback, values stay where they are. Returns how many stopped.
    static int Kill(const Object& target);
    /// True while some tween of `target` (as for Kill) is waiting or running.
    static bool IsTweening(const Object& target);
};

} // namespace engine

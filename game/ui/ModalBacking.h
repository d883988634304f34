#pragma once

#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/event/PersistentCall.h"

#include <vector>

namespace engine {
class Image;
}

namespace game {

/// Makes its object a modal panel. Put it on the panel's full-screen image (a raycast target, so a
/// tap meant for what lies under the panel lands on the backing and does nothing). While the object
/// is active the panel is on the stack of open modals; the newest is the top one, and Escape or
/// Back (`BackTop`) runs only the top one's `_onBack` calls: close it, never anything under it.
/// Showing, the backing fades from clear to `_alpha` and the panel's children grow from `_popFrom`
/// of their size, on the real clock, so a panel opened while the game is paused still animates.
/// A modal opened over another hides the other's content (its backing stays, darkening the scene
/// further) until it closes, so two panels' buttons are never read through each other.
///
/// A new modal needs no code: a full-screen object with an Image and this component, its content
/// as children, `_onBack` bound to whatever closes it.
class ModalBacking : public engine::Component {
public:
    /// The backing's alpha once shown; a modal over another one should be near opaque.
    float _alpha = 0.85f;
    float _showSeconds = 0.18f;
    /// The children's scale when the panel appears (1: no pop).
    float _popFrom = 0.9f;
    /// What Escape or Back does while this is the top modal (none: the key is swallowed).
    std::vector<engine::PersistentCall> _onBack;

    /// The newest open modal, or null.
    static ModalBacking* Top();
    static bool AnyOpen() { return Top() != nullptr; }
    /// Escape or Back: runs the top modal's back calls. False when no modal is open.
    static bool BackTop();

    /// How far the show animation has got, 0 to 1.
    float Shown() const;
    bool IsTop() const { return Top() == this; }
    /// Under another modal: its content is hidden.
    bool IsCovered() const { return _covered; }

    bool OnValidate(std::string& problem) const override;
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTick() override;
    static void Reflect(engine::TypeBuilder<ModalBacking>& t);

private:
    void Apply(float shown);
    void Forget();
    /// Covers every open modal but the top one, uncovers the top one.
    static void Restack();
    void SetCovered(bool covered);

    float _elapsed = 0.0f;
    bool _covered = false;
    /// Uncovered again: the content pops back in, the backing is already there.
    bool _backingShown = false;
    engine::Ref<engine::Image> _image;
    static inline std::vector<ModalBacking*> s_open;
};

} // namespace game

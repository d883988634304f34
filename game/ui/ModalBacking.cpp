/*
 * Keeps the stack of open modals and animates their backings and children. Enabling and disabling
 * move a modal in and out of s_open, then Restack tells those still open whether they are covered.
 * Colour and scale are written in Apply alone, from _elapsed, _covered and _backingShown. The
 * stack holds raw pointers, so a modal has to take itself out before it is gone.
 */
#include "game/ui/ModalBacking.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace game {

CLEARWAY_REGISTER(ModalBacking);

namespace {
// Eases out with a small overshoot, so the panel settles rather than stops.
float EaseOutBack(float t) {
    constexpr float c1 = 1.70158f;
    constexpr float c3 = c1 + 1.0f;
    const float u = t - 1.0f;
    // Gives 0 at t = 0, about 1.09 at t = 0.5 (past the target) and 1 at t = 1.
    return 1.0f + c3 * u * u * u + c1 * u * u;
}
} // namespace

void ModalBacking::Reflect(engine::TypeBuilder<ModalBacking>& t) {
    t.Field("_alpha", &ModalBacking::_alpha).Range(0.0f, 1.0f);
    t.Field("_showSeconds", &ModalBacking::_showSeconds).Range(0.0f, 2.0f);
    t.Field("_popFrom", &ModalBacking::_popFrom).Range(0.1f, 1.0f);
    t.Field("_onBack", &ModalBacking::_onBack);
}

ModalBacking* ModalBacking::Top() {
    return s_open.empty() ? nullptr : s_open.back();
}

bool ModalBacking::BackTop() {
    ModalBacking* top = Top();
    if (!top) {
        return false;
    }
    // These calls may close the modal and change the stack, so top is not used after them. An
    // empty list still returns true, which keeps the pause panel from acting on the same key.
    engine::InvokePersistentCalls(top->_onBack, *top, "_onBack");
    return true;
}

bool ModalBacking::OnValidate(std::string& problem) const {
    if (!GetComponent<engine::Image>()) {
        problem = "a modal needs an Image on its object to be its backing";
        return false;
    }
    problem = engine::CheckPersistentCalls(_onBack, "_onBack");
    return problem.empty();
}

void ModalBacking::OnCreate() {
    _image.Reset(GetComponent<engine::Image>());
    engine::ValidatePersistentCalls(_onBack, *this, "_onBack");
}

void ModalBacking::OnEnable() {
    // Taken out first, so the modal is listed once and always enters as the newest. It must be on
    // the stack before Apply and Restack, which both read the top.
    Forget();
    s_open.push_back(this);
    _elapsed = 0.0f;
    _covered = false;
    _backingShown = false;
    Apply(Shown());
    Restack();
}

void ModalBacking::OnDisable() {
    Forget();
    _covered = false;
    _backingShown = false;
    _elapsed = _showSeconds;
    Apply(1.0f); // at rest, whatever the animation had reached
    // Runs after Forget, so the modal below is now the last one and gets uncovered.
    Restack();
}

void ModalBacking::OnDestroy() {
    Forget();
}

void ModalBacking::Forget() {
    s_open.erase(std::remove(s_open.begin(), s_open.end(), this), s_open.end());
}

void ModalBacking::Restack() {
    for (ModalBacking* modal : s_open) {
        modal->SetCovered(modal != s_open.back());
    }
}

void ModalBacking::SetCovered(bool covered) {
    // A modal whose state did not change must not start its pop again.
    if (covered == _covered) {
        return;
    }
    _covered = covered;
    if (!covered) {
        _backingShown = true;
        _elapsed = 0.0f; // the content pops back in
    }
    Apply(Shown());
}

float ModalBacking::Shown() const {
    return _showSeconds > 0.0f ? std::min(1.0f, _elapsed / _showSeconds) : 1.0f;
}

void ModalBacking::OnTick() {
    // The tick that passes _showSeconds still applies, with Shown capped at 1, so the panel
    // reaches its rest state before this return takes over.
    if (_elapsed >= _showSeconds || _covered) {
        return;
    }
    const engine::World* world = engine::World::Current();
    _elapsed += world ? static_cast<float>(world->Time().unscaledDeltaTime) : 0.0f;
    Apply(Shown());
}

void ModalBacking::Apply(float shown) {
    // A quarter of the way in, the root is 0.5, so an _alpha of 0.85 already shows as 0.425.
    if (engine::Image* image = _image.Get()) {
        glm::vec4 c = image->Color();
        // Dims fast, so what is under it stops reading at once.
        c.a = _alpha * (_backingShown ? 1.0f : std::sqrt(shown));
        image->SetColor(c);
    }
    const float popped = _popFrom + (1.0f - _popFrom) * EaseOutBack(shown);
    // A covering modal nested inside this one (the quit question in the pause panel) keeps the
    // child that holds it.
    const ModalBacking* top = Top();
    engine::Transform& t = GetTransform();
    for (size_t i = 0; i < t.ChildCount(); ++i) {
        engine::Transform* child = t.GetChild(i);
        float scale = popped;
        if (_covered) {
            bool holdsTop = false;
            // Climbs from the top modal to the root; a child met on the way holds it and keeps
            // full size. The others shrink to zero but stay active.
            for (const engine::Transform* p = top ? &top->GetTransform() : nullptr; p; p = p->Parent()) {
                holdsTop = holdsTop || p == child;
            }
            scale = holdsTop ? 1.0f : 0.0f;
        }
        const glm::vec3 s = child->LocalScale();
        child->SetLocalScale({scale, scale, s.z});
    }
}

} // namespace game

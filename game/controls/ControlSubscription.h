#pragma once

#include "engine/event/Event.h"

#include <cstddef>
#include <vector>

namespace game {

/// The subscriptions of one listener to every form of a dashboard control (3D and 2D), kept and
/// released together: reset or destroyed, it unsubscribes from all of them. Safe to outlive the
/// events, like the single engine::Subscription it bundles.
class ControlSubscription {
public:
    ControlSubscription() = default;
    ControlSubscription(ControlSubscription&&) noexcept = default;
    /// Releases what this bundle held before taking the other's subscriptions.
    ControlSubscription& operator=(ControlSubscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _forms = std::move(other._forms);
            other._forms.clear();
        }
        return *this;
    }
    ControlSubscription(const ControlSubscription&) = delete;
    ControlSubscription& operator=(const ControlSubscription&) = delete;
    ~ControlSubscription() = default;

    /// Adds one form's subscription to the bundle.
    void Add(engine::Subscription subscription) { _forms.push_back(std::move(subscription)); }
    /// Unsubscribes from every form now.
    void Reset() {
        for (auto& form : _forms) {
            form.Reset();
        }
        _forms.clear();
    }
    /// How many forms are still subscribed to a live event.
    size_t ActiveCount() const {
        size_t n = 0;
        for (auto& form : _forms) {
            n += form.Active();
        }
        return n;
    }
    bool Active() const { return ActiveCount() != 0; }

private:
    std::vector<engine::Subscription> _forms;
};

} // namespace game

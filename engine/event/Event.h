#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

/// The empty base of every event argument record.
struct EventArgs {};

namespace detail {

/// Shared by an event and its subscriptions so that a subscription can outlive the event.
struct EventCore {
    virtual ~EventCore() = default;
    virtual void Unsubscribe(uint64_t id) = 0;
};

/// Observer of every raise, used by the `--events` trace. Null when nobody traces.
using EventObserver = void (*)(const char* eventName, const Object* sender, const void* args,
                               const std::type_info& argsType);
EventObserver& CurrentEventObserver();

} // namespace detail

/// Keeps a handler subscribed; unsubscribes when reset or destroyed. Safe to outlive its event.
class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventCore> core, uint64_t id) : _core(std::move(core)), _id(id) {}
    Subscription(Subscription&& other) noexcept : _core(std::move(other._core)), _id(other._id) {
        other._id = 0;
    }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            _core = std::move(other._core);
            _id = other._id;
            other._id = 0;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    /// Unsubscribes now (nothing happens if already done or the event is gone).
    void Reset() {
        if (_id != 0) {
            if (auto core = _core.lock()) {
                core->Unsubscribe(_id);
            }
        }
        _core.reset();
        _id = 0;
    }
    /// True while subscribed to a live event.
    bool Active() const { return _id != 0 && !_core.expired(); }

private:
    std::weak_ptr<detail::EventCore> _core;
    uint64_t _id = 0;
};

/// A list of handlers called synchronously, in subscription order, with the sender and an argument
/// record. Subscribing during a raise takes effect from the next raise; a handler unsubscribed during
/// a raise is not called again, not even later in the same raise (its owner may be gone).
template <class TSender, class TArgs = EventArgs> class Event {
public:
    using Handler = std::function<void(TSender*, const TArgs&)>;

    /// `name` identifies the event in traces, e.g. "OnLevelStart".
    explicit Event(const char* name = "Event") : _core(std::make_shared<Core>()), _name(name) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Adds a handler; keep the returned subscription for as long as it should be called.
    [[nodiscard]] Subscription Subscribe(Handler handler) {
        Core& core = *_core;
        uint64_t id = ++core.nextId;
        // While raising, the running handlers must not move: park newcomers until the raise ends.
        (core.raising > 0 ? core.pending : core.entries).push_back({id, std::move(handler)});
        return Subscription(_core, id);
    }

    /// Adds a handler that only gives feedback (a sound, a vibration) and changes nothing in the game:
    /// called like any other, but left out of GameSubscriberCount, which is how content-derived rules
    /// (is this control used by the level?) tell a listener that matters from one that echoes.
    [[nodiscard]] Subscription SubscribeFeedback(Handler handler) {
        Core& core = *_core;
        uint64_t id = ++core.nextId;
        (core.raising > 0 ? core.pending : core.entries).push_back({id, std::move(handler), true});
        return Subscription(_core, id);
    }

    /// Calls every handler subscribed before this raise began.
    void Raise(TSender* sender, const TArgs& args = TArgs{}) {
        if (auto observer = detail::CurrentEventObserver()) {
            observer(_name, SenderObject(sender), &args, typeid(TArgs));
        }
        Core& core = *_core;
        if (core.entries.empty()) {
            return;
        }
        auto keepAlive = _core; // a handler may destroy the event's owner
        const size_t count = core.entries.size();
        ++core.raising;
        for (size_t i = 0; i < count; ++i) {
            auto& entry = core.entries[i];
            if (entry.id != 0) {
                // No copy: entries never move while raising (newcomers wait in `pending`, removals
                // only clear the id).
                entry.handler(sender, args);
            }
        }
        if (--core.raising == 0) {
            core.Settle();
        }
    }

    /// True when at least one handler is subscribed.
    bool HasSubscribers() const { return SubscriberCount() != 0; }
    size_t SubscriberCount() const {
        size_t n = 0;
        for (auto& e : _core->entries) {
            n += e.id != 0;
        }
        for (auto& e : _core->pending) {
            n += e.id != 0;
        }
        return n;
    }
    /// The handlers subscribed with Subscribe, leaving out feedback-only ones.
    size_t GameSubscriberCount() const {
        size_t n = 0;
        for (auto& e : _core->entries) {
            n += e.id != 0 && !e.feedback;
        }
        for (auto& e : _core->pending) {
            n += e.id != 0 && !e.feedback;
        }
        return n;
    }
    const char* Name() const { return _name; }

private:
    struct Entry {
        uint64_t id;
        Handler handler;
        bool feedback = false;
    };
    struct Core : detail::EventCore {
        std::vector<Entry> entries;
        std::vector<Entry> pending;
        uint64_t nextId = 0;
        int raising = 0;
        bool dirty = false;
        void Unsubscribe(uint64_t id) override {
            for (auto* list : {&entries, &pending}) {
                for (auto& e : *list) {
                    if (e.id == id) {
                        e.id = 0;
                        dirty = true;
                    }
                }
            }
            if (raising == 0) {
                Settle();
            }
        }
        void Settle() {
            if (dirty) {
                std::erase_if(entries, [](const Entry& e) { return e.id == 0; });
                std::erase_if(pending, [](const Entry& e) { return e.id == 0; });
                dirty = false;
            }
            if (!pending.empty()) {
                for (auto& e : pending) {
                    entries.push_back(std::move(e));
                }
                pending.clear();
            }
        }
    };

    static const Object* SenderObject(TSender* sender) {
        if constexpr (std::is_base_of_v<Object, TSender>) {
            return sender;
        } else if constexpr (std::is_polymorphic_v<TSender>) {
            return dynamic_cast<const Object*>(sender);
        } else {
            return nullptr;
        }
    }

    std::shared_ptr<Core> _core;
    const char* _name;
};

} // namespace engine

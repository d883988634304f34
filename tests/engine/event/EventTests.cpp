/*
 * Subscribes small lambdas to an Event, raises it and compares what the handlers recorded in local
 * counters and vectors. Raise calls the handlers before it returns, so results are checked on the
 * next line. Each handler lives as long as the Subscription handed back for it, and the later
 * tests change subscriptions while a raise is still running.
 */
#include "engine/event/Event.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace engine;

namespace {

struct Sender {};
struct ValueArgs : EventArgs {
    int value = 0;
};

TEST(EventTest, CallsSubscribersInOrderWithSenderAndArgs) {
    Event<Sender, ValueArgs> event("OnValue");
    Sender sender;
    std::vector<int> seen;
    auto a = event.Subscribe([&](Sender* s, const ValueArgs& args) {
        EXPECT_EQ(s, &sender);
        seen.push_back(args.value);
    });
    // The returned Subscription has to be kept, since dropping it would unsubscribe at once. With
    // value 3 the handlers store 3 and 3 * 10 = 30, which shows both the order and the arguments.
    auto b = event.Subscribe([&](Sender*, const ValueArgs& args) { seen.push_back(args.value * 10); });
    ValueArgs args;
    args.value = 3;
    event.Raise(&sender, args);
    EXPECT_EQ(seen, (std::vector<int>{3, 30}));
}

TEST(EventTest, RaisingWithoutSubscribersDoesNothing) {
    Event<Sender> event;
    event.Raise(nullptr);
    EXPECT_FALSE(event.HasSubscribers());
}

TEST(EventTest, SubscriptionUnsubscribesWhenResetOrDestroyed) {
    Event<Sender> event;
    int calls = 0;
    {
        auto sub = event.Subscribe([&](Sender*, const EventArgs&) { ++calls; });
        event.Raise(nullptr);
    }
    event.Raise(nullptr);
    auto sub = event.Subscribe([&](Sender*, const EventArgs&) { ++calls; });
    sub.Reset();
    event.Raise(nullptr);
    // The raise inside the block is the one counted; the second follows the scope's end and the
    // third follows Reset.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(event.SubscriberCount(), 0u);
}

TEST(EventTest, FeedbackHandlersAreCalledButNotCountedAsTheGamesListeners) {
    Event<Sender> event;
    std::vector<int> seen;
    auto echo = event.SubscribeFeedback([&](Sender*, const EventArgs&) { seen.push_back(1); });
    EXPECT_TRUE(event.HasSubscribers());
    EXPECT_EQ(event.GameSubscriberCount(), 0u);
    {
        auto game = event.Subscribe([&](Sender*, const EventArgs&) {
            seen.push_back(2);
            // Subscribed during a raise: parked, still a feedback one once it settles.
            static Subscription late;
            late = event.SubscribeFeedback([](Sender*, const EventArgs&) {});
        });
        EXPECT_EQ(event.GameSubscriberCount(), 1u);
        event.Raise(nullptr);
        EXPECT_EQ(event.GameSubscriberCount(), 1u);
    }
    EXPECT_EQ(event.GameSubscriberCount(), 0u);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

TEST(EventTest, SubscriptionOutlivingTheEventIsSafe) {
    Subscription sub;
    {
        Event<Sender> event;
        sub = event.Subscribe([](Sender*, const EventArgs&) {});
        EXPECT_TRUE(sub.Active());
    }
    EXPECT_FALSE(sub.Active());
    sub.Reset(); // must not touch the dead event
}

TEST(EventTest, ChangesDuringARaiseTakeEffectSafely) {
    Event<Sender> event;
    std::vector<std::string> calls;
    // Declared ahead of the handler that captures them by reference. That handler runs first and
    // resets the second subscription before its turn comes.
    Subscription late, second;
    auto first = event.Subscribe([&](Sender*, const EventArgs&) {
        calls.push_back("first");
        // Added during the raise: heard from the next raise on.
        if (!late.Active()) {
            late = event.Subscribe([&](Sender*, const EventArgs&) { calls.push_back("late"); });
        }
        // Removed during the raise: not called any more, its owner may be gone.
        second.Reset();
    });
    second = event.Subscribe([&](Sender*, const EventArgs&) { calls.push_back("second"); });
    event.Raise(nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    calls.clear();
    event.Raise(nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST(EventTest, AHandlerMayUnsubscribeItselfAndMany) {
    Event<Sender> event;
    std::vector<Subscription> subs(20);
    int calls = 0;
    for (auto& s : subs) {
        s = event.Subscribe([&](Sender*, const EventArgs&) {
            ++calls;
            // The first handler resets its own subscription too and then goes on reading its
            // captures, so the event must keep a running handler alive until it returns.
            for (auto& other : subs) {
                other.Reset();
            }
        });
    }
    event.Raise(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(event.SubscriberCount(), 0u);
}

} // namespace

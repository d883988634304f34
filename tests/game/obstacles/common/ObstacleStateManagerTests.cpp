/*
 * Checks the shared state machine of the obstacles through a small obstacle whose states only
 * write down that they were entered. Signal hands its list of states to EnterInitialState on the
 * first frame, and each later switch calls EnterState on the target, which appends to the vectors
 * kept in Signal. The tests compare those vectors, so they see repeated entries and their order as
 * well as the final state. Nothing is current until the world has been stepped once.
 */
#include "engine/content/EnumRegistrar.h"
#include "game/obstacles/common/ObstacleStateManager.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace game;

namespace {

// Declared early because the two classes need each other: EnterState takes a Signal, while Signal
// holds its states by value.
class Signal;

/// A three-state obstacle that records every entry, in order.
class SignalState {
public:
    explicit SignalState(const char* name) : _name(name) {}
    virtual ~SignalState() = default;
    // Defined below Signal, since its body uses members that are not known here.
    virtual void EnterState(Signal& signal);

private:
    const char* _name;
};

class Signal : public ObstacleStateManager<Signal, SignalState> {
public:
    CLEARWAY_NESTED_ENUM(SignalStart, Green, Amber, Red);

    SignalState GreenState{"green"};
    SignalState AmberState{"amber"};
    SignalState RedState{"red"};
    SignalStart _initialState = SignalStart::Green;
    std::vector<std::string> entered;
    /// Whether each entered state was already current when its EnterState ran.
    std::vector<bool> currentAtEntry;

    // The list has to follow the order of the enumeration, because the value is used as a
    // position: Red is 2 and picks the third pointer.
    void OnFirstFrame() override { EnterInitialState(_initialState, {&GreenState, &AmberState, &RedState}); }
};

void SignalState::EnterState(Signal& signal) {
    signal.entered.push_back(_name);
    // Comes out true only if the manager assigned the state before calling EnterState.
    signal.currentAtEntry.push_back(signal.CurrentState() == this);
}

class ObstacleStateManagerTest : public testing_support::TestWorld {
protected:
    // Writes the start value while the object is inactive, then returns before any frame has run,
    // so the caller has to step to get the first entry.
    Signal* Make(Signal::SignalStart start) {
        world->CreateScene("Level");
        GameObject* object = world->CreateObject("Crossing");
        object->SetActive(false);
        auto* signal = object->AddComponent<Signal>();
        signal->_initialState = start;
        object->SetActive(true);
        return signal;
    }
};

TEST_F(ObstacleStateManagerTest, TheInitialStateIsTheStateInTheEnumerationsPlaceEnteredOnTheFirstFrame) {
    struct Case {
        Signal::SignalStart start;
        const char* entered;
    };
    for (auto [start, expected] :
         {Case{Signal::SignalStart::Green, "green"}, Case{Signal::SignalStart::Amber, "amber"},
          Case{Signal::SignalStart::Red, "red"}}) {
        Signal* signal = Make(start);
        EXPECT_EQ(signal->CurrentState(), nullptr) << "nothing is current before the first frame";
        Step();
        EXPECT_EQ(signal->entered, std::vector<std::string>{expected});
    }
}

TEST_F(ObstacleStateManagerTest, AnInitialStateOutsideTheListIsReportedAndTheFirstIsEntered) {
    // Valid positions are 0 to 2, so 7 stands for a stored value that no longer fits the list.
    Signal* signal = Make(static_cast<Signal::SignalStart>(7));
    Step();
    EXPECT_EQ(signal->CurrentState(), &signal->GreenState);
    EXPECT_TRUE(logs.Contains("'Crossing': _initialState 7 names none of its 3 states", LogLevel::Error));
}

TEST_F(ObstacleStateManagerTest, SwitchingAssignsThenEntersEvenTheSameState) {
    Signal* signal = Make(Signal::SignalStart::Green);
    Step();
    // Green is already current; the second "green" below shows that the manager does not skip a
    // switch to the same state.
    signal->SwitchState(signal->GreenState);
    signal->SwitchState(signal->RedState);
    EXPECT_EQ(signal->entered, (std::vector<std::string>{"green", "green", "red"}));
    EXPECT_EQ(signal->currentAtEntry, (std::vector<bool>{true, true, true}));
}

TEST_F(ObstacleStateManagerTest, ADelayedSwitchWaitsAndIsNotCancelledByALaterSwitch) {
    Signal* signal = Make(Signal::SignalStart::Green);
    Step();
    signal->DelayedSwitchState(signal->RedState, 0.5f);
    signal->SwitchState(signal->AmberState);
    // The checks fall on either side of the 0.5 s delay, at about 0.4 s and 0.6 s, to leave room
    // for rounding to whole frames.
    StepSeconds(0.4);
    EXPECT_EQ(signal->CurrentState(), &signal->AmberState);
    StepSeconds(0.2);
    EXPECT_EQ(signal->CurrentState(), &signal->RedState) << "the delayed switch still lands";
    EXPECT_EQ(signal->entered, (std::vector<std::string>{"green", "amber", "red"}));

    signal->DelayedSwitchState(signal->AmberState, 0.0f);
    EXPECT_EQ(signal->CurrentState(), &signal->RedState) << "even a 0 s delay waits for a frame";
    Step();
    EXPECT_EQ(signal->CurrentState(), &signal->AmberState);
}

} // namespace

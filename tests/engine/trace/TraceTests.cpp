/*
 * Opens a trace file in a temporary folder, makes the engine do something, closes the trace and
 * compares the JSON text it left. Raised events and log messages of warning level or above become
 * lines; arguments are written through the Reflect function of their type, and objects by their
 * path from the scene root. The trace is one shared state and not per world, so a test that opens
 * it also closes it, and the last test counts on finding it closed.
 */
#include "engine/content/TypeRegistry.h"
#include "engine/event/Event.h"
#include "engine/trace/ObjectPath.h"
#include "engine/trace/Trace.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

struct LandArgs : EventArgs {
    glm::vec3 playerPosition{0.0f};
    // The string given here is the key that appears under args in the line.
    static void Reflect(TypeBuilder<LandArgs>& t) { t.Field("playerPosition", &LandArgs::playerPosition); }
};
CLEARWAY_REGISTER(LandArgs);

class Lander : public Component {
public:
    // Static, so all Landers share one event and the sender is told apart only by what is passed
    // to Raise.
    static inline Event<Lander, LandArgs> OnLand{"OnLand"};
};

struct RefArgs : EventArgs {
    Ref<GameObject> target;
    static void Reflect(TypeBuilder<RefArgs>& t) { t.Field("target", &RefArgs::target); }
};
CLEARWAY_REGISTER(RefArgs);

class Holder : public Component {
public:
    static inline Event<Holder, RefArgs> OnHold{"OnHold"};
};

class TraceTest : public testing_support::TestWorld {};

TEST_F(TraceTest, EventLinesCarryFrameTimeSenderPositionAndArguments) {
    testing_support::TempDir dir;
    std::string error;
    ASSERT_TRUE(Trace::Open(dir.Path() + "/events.jsonl", error)) << error;
    world->CreateScene("T");
    GameObject* car = world->CreateObject("Car");
    car->GetTransform().SetPosition({1, 2, 3});
    auto* lander = car->AddComponent<Lander>();
    Step(2);
    LandArgs args;
    args.playerPosition = {4, 5, 6};
    Lander::OnLand.Raise(lander, args);
    Trace::Close();
    std::string line = dir.Read("events.jsonl");
    // Comparing the entire line also fixes the key order and number format. Two steps of 1/60 s
    // give frame 2 and time 0.0333.
    EXPECT_EQ(
        line,
        "{\"frame\":2,\"time\":0.03333333333333333,\"kind\":\"event\",\"name\":\"OnLand\",\"sender\":\"Car\","
        "\"position\":[1.0,2.0,3.0],\"args\":{\"playerPosition\":[4.0,5.0,6.0]}}\n");
}

TEST_F(TraceTest, SendersAndReferencesAreNamedByTheirPathFromTheSceneRoot) {
    testing_support::TempDir dir;
    std::string error;
    ASSERT_TRUE(Trace::Open(dir.Path() + "/events.jsonl", error)) << error;
    world->CreateScene("T");
    // Two objects named alike in different places must stay apart in the trace.
    GameObject* bridge = world->CreateObject("Bridge2");
    GameObject* brake = world->CreateObject("Brake");
    brake->GetTransform().SetParent(&bridge->GetTransform(), false);
    GameObject* deck = world->CreateObject("Deck");
    deck->GetTransform().SetParent(&brake->GetTransform(), false);
    GameObject* looseBrake = world->CreateObject("Brake");
    struct Case {
        GameObject* object;
        const char* path;
    };
    for (auto [object, path] : {Case{bridge, "Bridge2"}, Case{brake, "Bridge2/Brake"},
                                Case{deck, "Bridge2/Brake/Deck"}, Case{looseBrake, "Brake"}}) {
        EXPECT_EQ(ObjectPath(*object), path);
        // Must find the loose Brake for "Brake" and not the one under Bridge2, though that was
        // created first.
        EXPECT_EQ(world->ActiveScene()->Find(path), object) << "the path finds the object again";
    }
    EXPECT_EQ(ObjectPath(static_cast<const Object*>(nullptr)), "");

    auto* lander = deck->AddComponent<Lander>();
    Lander::OnLand.Raise(lander, LandArgs{});
    RefArgs refs;
    refs.target = brake;
    // An event may be raised without a sender; only the reference in its arguments is checked.
    Holder::OnHold.Raise(nullptr, refs);
    Trace::Close();
    std::string text = dir.Read("events.jsonl");
    EXPECT_NE(text.find(R"("name":"OnLand","sender":"Bridge2/Brake/Deck")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("args":{"target":"Bridge2/Brake"})"), std::string::npos) << text;
}

TEST_F(TraceTest, WarningsAndErrorsAreTracedButNotInfo) {
    testing_support::TempDir dir;
    std::string error;
    ASSERT_TRUE(Trace::Open(dir.Path() + "/events.jsonl", error)) << error;
    Log::Info("just saying");
    Log::Warning("careful");
    Log::Error("broken");
    Trace::Close();
    std::string text = dir.Read("events.jsonl");
    EXPECT_EQ(text.find("just saying"), std::string::npos);
    EXPECT_NE(text.find(R"("kind":"log","level":"warning","message":"careful")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("kind":"log","level":"error","message":"broken")"), std::string::npos) << text;
}

TEST_F(TraceTest, NothingIsWrittenOrObservedWhenClosed) {
    EXPECT_FALSE(Trace::Enabled());
    int filled = 0;
    // The callback fills the record, so when the trace is closed the cost of building it is saved
    // too.
    Trace::Write("event", [&](TraceRecord&) { ++filled; });
    EXPECT_EQ(filled, 0);
}

} // namespace

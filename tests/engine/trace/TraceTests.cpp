#include "engine/content/TypeRegistry.h"
#include "engine/event/Event.h"
#include "engine/trace/Trace.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

struct LandArgs : EventArgs {
    glm::vec3 playerPosition{0.0f};
    static void Reflect(TypeBuilder<LandArgs>& t) { t.Field("playerPosition", &LandArgs::playerPosition); }
};
CLEARWAY_REGISTER(LandArgs);

class Lander : public Component {
public:
    static inline Event<Lander, LandArgs> OnLand{"OnLand"};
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
    EXPECT_EQ(
        line,
        "{\"frame\":2,\"time\":0.03333333333333333,\"kind\":\"event\",\"name\":\"OnLand\",\"sender\":\"Car\","
        "\"position\":[1.0,2.0,3.0],\"args\":{\"playerPosition\":[4.0,5.0,6.0]}}\n");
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
    Trace::Write("event", [&](TraceRecord&) { ++filled; });
    EXPECT_EQ(filled, 0);
}

} // namespace

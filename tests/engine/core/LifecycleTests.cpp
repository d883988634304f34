/*
 * Checks when components get their lifecycle calls, and when objects and components stop existing.
 * Recorder components append each call to one shared list, and the tests compare that list with
 * the exact expected order after adding, activating, disabling or destroying something and
 * stepping the world. Since the list is shared, the tests clear it between phases to look at one
 * transition at a time. The later tests cover delayed destruction and component lookup along the
 * hierarchy, which need no recording.
 */
#include "engine/content/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "support/TestWorld.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

// Shared by the Recorders of a test and outlives the world, so SetUp empties it before each test.
std::vector<std::string> g_calls;

/// Records each lifecycle moment as "name.Moment".
class Recorder : public Component {
public:
    void OnCreate() override { g_calls.push_back(Name() + ".Create"); }
    void OnEnable() override { g_calls.push_back(Name() + ".Enable"); }
    void OnFirstFrame() override { g_calls.push_back(Name() + ".First"); }
    void OnTick() override { g_calls.push_back(Name() + ".Tick"); }
    void OnLateTick() override { g_calls.push_back(Name() + ".Late"); }
    void OnDisable() override { g_calls.push_back(Name() + ".Disable"); }
    void OnDestroy() override { g_calls.push_back(Name() + ".Destroy"); }
};

// Overrides no hook, so it stands for a component that has nothing to tick.
class Silent : public Component {};

class LifecycleTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        g_calls.clear();
        world->CreateScene("Test");
    }
    // The parent and the active state are set before the component is added, so AddComponent
    // already sees the final state. With active false the Recorder therefore logs nothing, not
    // even Create. Passing false to SetParent keeps the local placement.
    Recorder* Make(const std::string& label, GameObject* parent = nullptr, bool active = true) {
        GameObject* go = world->CreateObject(label);
        if (parent) {
            go->GetTransform().SetParent(&parent->GetTransform(), false);
        }
        go->SetActive(active);
        return go->AddComponent<Recorder>();
    }
};

TEST_F(LifecycleTest, CreateAndEnableComeBeforeFirstFrameAndTicks) {
    Make("a");
    Make("b");
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Create", "a.Enable", "b.Create", "b.Enable"}));
    g_calls.clear();
    Step();
    // Each phase runs over both components before the next phase starts, so b's first frame comes
    // before a's tick.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"a.First", "b.First", "a.Tick", "b.Tick", "a.Late", "b.Late"}));
}

TEST_F(LifecycleTest, FirstFrameWaitsWhileInactive) {
    Recorder* r = Make("a", nullptr, false);
    EXPECT_TRUE(g_calls.empty()) << "an inactive object's components are not created";
    Step(3);
    EXPECT_TRUE(g_calls.empty());
    r->GetGameObject().SetActive(true);
    // Activation makes both calls at once, without waiting for a step; the first frame still waits
    // for the next one.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Create", "a.Enable"}));
    g_calls.clear();
    Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.First", "a.Tick", "a.Late"}));
}

TEST_F(LifecycleTest, DestroyRunsAtEndOfFrameChildrenFirstAndHandlesGoAbsent) {
    Recorder* parent = Make("p");
    Recorder* child = Make("c", &parent->GetGameObject());
    Step();
    // The raw pointers dangle once the objects are destroyed; a Ref can still be tested after
    // that.
    Ref<Recorder> parentRef(parent), childRef(child);
    Ref<GameObject> objectRef(&parent->GetGameObject());
    g_calls.clear();
    world->Destroy(&parent->GetGameObject());
    EXPECT_TRUE(parentRef) << "still alive until the end of the frame";
    EXPECT_TRUE(g_calls.empty());
    Step();
    // The doomed objects get one more full frame. Teardown then finishes the child, Disable and
    // Destroy, before it touches the parent.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Tick", "c.Tick", "p.Late", "c.Late", "c.Disable",
                                                 "c.Destroy", "p.Disable", "p.Destroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(objectRef);
    EXPECT_EQ(parentRef.Get(), nullptr);
}

TEST_F(LifecycleTest, DeactivationPropagatesAndReactivationEnablesAgain) {
    Recorder* parent = Make("p");
    Make("c", &parent->GetGameObject());
    Step();
    g_calls.clear();
    parent->GetGameObject().SetActive(false);
    // Disabling goes from parent to child, the reverse of the order in destruction.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Disable", "c.Disable"}));
    Step();
    EXPECT_EQ(g_calls.size(), 2u) << "inactive objects do not tick";
    g_calls.clear();
    parent->GetGameObject().SetActive(true);
    // Create does not run a second time; it belongs to the first activation.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Enable", "c.Enable"}));
}

TEST_F(LifecycleTest, DisabledComponentSkipsTicksAndOnlyOverridersTick) {
    Recorder* r = Make("a");
    r->GetGameObject().AddComponent<Silent>();
    Step();
    // Two components are on the object, but Silent overrides no tick method and is not counted.
    EXPECT_EQ(world->TickingCount(), 1u);
    r->SetEnabled(false);
    // Cleared after SetEnabled(false), so the Disable call it caused does not count against the
    // empty list expected below.
    g_calls.clear();
    Step();
    EXPECT_TRUE(g_calls.empty());
    r->SetEnabled(true);
    Step();
    // No "a.First" here: the first frame was already used up before the component was disabled.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Enable", "a.Tick", "a.Late"}));
}

TEST_F(LifecycleTest, DestroyAfterDelayCountsGameTime) {
    Recorder* r = Make("a");
    Ref<Recorder> ref(r);
    world->Destroy(&r->GetGameObject(), 0.5);
    StepSeconds(0.4);
    EXPECT_TRUE(ref);
    // 0.4 + 0.15 = 0.55 seconds, past the 0.5 asked for; the check before it was still short of
    // it.
    StepSeconds(0.15);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, GetComponentFindsInterfacesInParentsAndChildren) {
    // Not derived from Component, so the lookup has to match a component by an unrelated base
    // class.
    struct IThing {
        virtual ~IThing() = default;
    };
    struct Thing : Component, IThing {};
    GameObject* root = world->CreateObject("root");
    GameObject* mid = world->CreateObject("mid");
    GameObject* leaf = world->CreateObject("leaf");
    mid->GetTransform().SetParent(&root->GetTransform());
    leaf->GetTransform().SetParent(&mid->GetTransform());
    Thing* thing = mid->AddComponent<Thing>();
    EXPECT_EQ(leaf->GetComponentInParent<IThing>(), thing);
    EXPECT_EQ(root->GetComponentInChildren<IThing>(), thing);
    // GetComponent looks at the object itself only; the Thing sits one level below.
    EXPECT_EQ(root->GetComponent<IThing>(), nullptr);
    mid->SetActive(false);
    // The search of children skips inactive objects unless true is passed, as in the next line.
    EXPECT_EQ(root->GetComponentInChildren<IThing>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<IThing>(true), thing);
}

} // namespace

/*
 * Exercises the shared helpers, the component pool and the game manager's single-instance rule
 * against a real test world. Each fixture test starts in a fresh scene, and the logging switches
 * and colours, which are static, are reset both before and after it so that no test inherits
 * another's settings. Most checks read results straight from the world: which objects exist, which
 * are active, and which lines reached the log.
 */
#include "engine/content/TypeRegistry.h"
#include "foundation/extensions/ComponentExtensions.h"
#include "foundation/extensions/FloatExtensions.h"
#include "foundation/extensions/Vector3Extensions.h"
#include "foundation/logging/LogManager.h"
#include "foundation/pool/GenericObjectPool.h"
#include "game/flow/GameManager.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class PoolItem : public Component {};
CLEARWAY_REGISTER(PoolItem);
class PoolItemPool : public tools::GenericObjectPool<PoolItem> {};

class FoundationTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        tools::DebugUtils::ResetToDefaults();
        world->CreateScene("T");
    }
    void TearDown() override {
        tools::DebugUtils::ResetToDefaults();
        TestWorld::TearDown();
    }
    // The prefab is itself an object named "Item", so it counts in CountObjectsNamed next to the
    // pool's copies. Size and prefab are assigned after AddComponent, so callers must not expect a
    // filled pool before their first Get.
    PoolItemPool* MakePool(int initialSize) {
        GameObject* prefab = world->CreateObject("Item");
        auto* item = prefab->AddComponent<PoolItem>();
        prefab->SetActive(false);
        auto* pool = world->CreateObject("Pool")->AddComponent<PoolItemPool>();
        pool->_initialPoolSize = initialSize;
        pool->_objectPrefab = item;
        return pool;
    }
    size_t CountObjectsNamed(const std::string& name) {
        size_t n = 0;
        // The comparison adds 0 or 1 per object. Inactive objects are visited too, which the pool
        // test relies on, since its prefab and unused items are inactive.
        world->ForEachObject([&](GameObject& o) { n += o.Name() == name; });
        return n;
    }
};

TEST_F(FoundationTest, SecondManagerWarnsAndItsObjectIsDestroyed) {
    auto* first = world->CreateObject("GM1")->AddComponent<game::GameManager>();
    GameObject* secondObject = world->CreateObject("GM2");
    // A Ref turns false once its object is destroyed, which a raw pointer could not show.
    Ref<GameObject> secondRef(secondObject);
    secondObject->AddComponent<game::GameManager>();
    EXPECT_TRUE(
        logs.Contains("There's more than one instance of GameManager in the scene!", LogLevel::Warning));
    EXPECT_EQ(game::GameManager::Instance(), first);
    // The surplus object goes during the step, not inside AddComponent, so the Ref is tested only
    // afterwards.
    Step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(game::GameManager::Instance(), first);
    world->DestroyImmediate(&first->GetGameObject());
    EXPECT_EQ(game::GameManager::Instance(), nullptr) << "reads as absent once destroyed";
}

TEST_F(FoundationTest, PoolGrowsByInitialSizeAndHandsOutInReturnOrder) {
    PoolItemPool* pool = MakePool(1);
    PoolItem* a = pool->Get();
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->GetGameObject().ActiveSelf()) << "handed out still inactive";
    // The prefab plus the one copy made by the first Get. The queue is then empty, so the next Get
    // grows the pool by one again, to 3.
    EXPECT_EQ(CountObjectsNamed("Item"), 2u);
    PoolItem* b = pool->Get();
    EXPECT_NE(a, b);
    EXPECT_EQ(CountObjectsNamed("Item"), 3u);
    a->GetGameObject().SetActive(true);
    b->GetGameObject().SetActive(true);
    // Returned b first, then a, so a first-in, first-out queue must give b back before a; a stack
    // would give a.
    pool->ReturnToPool(b);
    pool->ReturnToPool(a);
    EXPECT_FALSE(a->GetGameObject().ActiveSelf());
    EXPECT_EQ(pool->Get(), b);
    EXPECT_EQ(pool->Get(), a);

    PoolItemPool::Instance(); // one pool per element type
    world->DestroyImmediate(&pool->GetGameObject());
    PoolItemPool* big = MakePool(3);
    // Counted after the second prefab exists, so the difference shows only what the new pool
    // creates: Get makes 3, hands out 1 and leaves 2 queued.
    size_t before = CountObjectsNamed("Item");
    big->Get();
    EXPECT_EQ(CountObjectsNamed("Item"), before + 3);
    big->Get();
    big->Get();
    EXPECT_EQ(CountObjectsNamed("Item"), before + 3) << "the next two come from the queue";
}

TEST_F(FoundationTest, ValueHelpers) {
    EXPECT_FLOAT_EQ(tools::FloatExtensions::Map(5, 0, 10, 0, 1), 0.5f);
    // Values outside the input range are extrapolated, not clamped: (15 - 0) / (10 - 0) gives 1.5.
    EXPECT_FLOAT_EQ(tools::FloatExtensions::Map(15, 0, 10, 0, 1), 1.5f);
    EXPECT_FLOAT_EQ(tools::FloatExtensions::Map(0, -1, 1, 0, 1), 0.5f);
    // An absent component keeps its old value, so x and z stay 1 and only y becomes 2.
    EXPECT_EQ(tools::Vector3Extensions::With({1, 1, 1}, std::nullopt, 2.0f), glm::vec3(1, 2, 1));
    EXPECT_EQ(tools::Vector3Extensions::Flat({3, 4, 5}), glm::vec3(3, 0, 5));
}

TEST_F(FoundationTest, IsNotNullReportsWhatIsMissing) {
    GameObject* owner = world->CreateObject("Crane");
    auto* live = owner->AddComponent<PoolItem>();
    EXPECT_TRUE(tools::ComponentExtensions::IsNotNull(live, "PoolItem"));
    // Must come before the failing calls below, which do write to the log.
    EXPECT_TRUE(logs.lines.empty()) << "composes no message";
    EXPECT_FALSE(tools::ComponentExtensions::IsNotNull(nullptr, "GameManager"));
    EXPECT_TRUE(logs.Contains("No instance of GameManager found!"));
    EXPECT_FALSE(tools::ComponentExtensions::IsNotNull(nullptr, "Rigidbody", &owner->GetTransform()));
    EXPECT_TRUE(logs.Contains("No reference of Rigidbody found in Crane (Transform)!"));
    // Taken while the component is alive; after the destruction only the Ref can still be asked,
    // as the raw pointer dangles.
    Ref<PoolItem> dead(live);
    world->DestroyImmediate(live);
    EXPECT_FALSE(tools::ComponentExtensions::IsNotNull(dead, "PoolItem"));
}

TEST_F(FoundationTest, LogManagerSwitchesTheChannels) {
    auto* object = world->CreateObject("Logs");
    // Kept inactive while the fields are set, because activation is what carries them over to the
    // static DebugUtils settings.
    object->SetActive(false);
    auto* manager = object->AddComponent<tools::LogManager>();
    manager->_isWarningEnabled = false;
    manager->_errorColor = {0, 0, 1, 1};
    object->SetActive(true);
    EXPECT_FALSE(tools::DebugUtils::s_IsWarningEnabled);
    EXPECT_EQ(tools::DebugUtils::s_ErrorColor, glm::vec4(0, 0, 1, 1));
    tools::DebugUtils::LogWarning("hidden");
    tools::DebugUtils::Log("shown");
    EXPECT_FALSE(logs.Contains("hidden"));
    EXPECT_TRUE(logs.Contains("shown", LogLevel::Info));
}

} // namespace

// Budgets: the traffic scene on the engine ≤ 1.3 × the same scene written directly on Bullet at every
// size, with no heap allocation per frame; setting the collision matrix of the built 1000/200 scene
// ≤ 5 ms; building the 1000/200 scene ≤ 25 ms.

#include "TrafficScene.h"

#include "engine/EngineSubsystems.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/spline/SplinePath.h"
#include "support/AllocationCounter.h"
#include "support/PairChanges.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <chrono>
#include <fmt/core.h>
#include <memory>
#include <sys/resource.h>

using namespace engine;
using namespace traffic;

namespace {

using Clock = std::chrono::steady_clock;

// Uses a steady clock, so an adjustment of the system time can't distort a measurement.
double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Linux reports ru_maxrss in KiB, hence the division by 1024. It is the peak of the whole process
// so far and doesn't fall when a scene is destroyed.
double PeakMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Adds the general counter and the physics library's own, so both versions are judged by the same
// total. Callers subtract two readings.
uint64_t Allocations() {
    return bench_support::AllocationCount() + PhysicsWorld::LibraryAllocationCount();
}

// ---- on the engine, as a game builds it ----

uint64_t g_triggerEvents = 0;
// The ticking components have no link to the result, so they count in globals. RunEngine clears
// these before it builds a scene; otherwise counts would carry over from the previous round.
uint64_t g_carRayHits = 0;
uint64_t g_playerRayHits = 0;

/// Counts the cars and the player that enter and leave its trigger.
class TriggerCounter : public Component {
public:
    // Build puts this component on the triggers and not on the cars or the player, so an overlap
    // is counted from one side.
    void OnTriggerEnter(Collider&) override { ++g_triggerEvents; }
    void OnTriggerExit(Collider&) override { ++g_triggerEvents; }
};

/// Looks ahead for the car in front and drives on when the way is clear.
class CarDriver : public Component {
public:
    // The ray starts 1 unit ahead of the centre, at the front face of a car 2 units long. A hit
    // makes the car hold its place for this frame; otherwise it advances by speed times frame
    // time.
    void OnTick() override {
        Transform& t = GetTransform();
        glm::vec3 p = t.Position();
        QueryFilter filter;
        filter.layers = LayerMask{1u << CARS};
        filter.triggers = QueryTriggers::Ignore;
        // The filter looks for cars, and this car is one itself, so its own body has to be left
        // out.
        filter.ignoreBody = body;
        RaycastHit hit;
        if (Physics::Raycast(p + glm::vec3(0, 0, 1), glm::vec3(0, 0, 1), RAY_LENGTH, filter, hit)) {
            ++g_carRayHits;
        } else {
            p.z += SPEED * float(World::Current()->Time().deltaTime);
        }
        t.SetPosition(p);
    }
    // Not owned. Build sets it before the car is activated, so it is there for the first tick.
    Rigidbody* body = nullptr;
};

/// Rides the path and checks the road under it.
class PlayerRider : public Component {
public:
    // Advances along the path, turns towards a point further on, then casts down from the new
    // position. Check expects this ray to hit the road in each of the FRAMES frames.
    void OnTick() override {
        distance += SPEED * float(World::Current()->Time().deltaTime);
        glm::vec3 p = path->GetPointAtDistance(distance, PathEndMode::Stop);
        glm::vec3 ahead = path->GetPointAtDistance(distance + PLAYER_LOOK_AHEAD, PathEndMode::Stop);
        GetTransform().SetPositionAndRotation(p, glm::angleAxis(YawTowards(p, ahead), glm::vec3(0, 1, 0)));
        RaycastHit hit;
        if (Physics::Raycast(p, glm::vec3(0, -1, 0), PLAYER_RAY, LayerMask{1u << ROAD}, hit,
                             QueryTriggers::Ignore)) {
            ++g_playerRayHits;
        }
    }
    // Belongs to the separate path object; Build sets it before activating the player.
    SplinePath* path = nullptr;
    float distance = 0.0f;
};

// Starts from an empty matrix and turns on two pairs. Cars therefore don't collide with each other
// or with the road, though rays can still find them through their own layer filter. BareTraffic
// expresses the same rule with groups and masks.
LayerCollisionMatrix TrafficMatrix() {
    LayerCollisionMatrix matrix;
    matrix.Clear();
    matrix.Set(TRIGGERS, CARS, true);
    matrix.Set(TRIGGERS, PLAYER, true);
    return matrix;
}

// The constructor prepares an empty world with named layers, and Build fills it. They are separate
// so that a benchmark can time the filling alone.
struct EngineTraffic {
    std::unique_ptr<World> world;
    PhysicsWorld* physics = nullptr;
    std::vector<Transform*> cars;

    EngineTraffic() {
        Log::SetConsoleEnabled(false);
        world = std::make_unique<World>();
        EngineSubsystems::AddTo(*world);
        physics = world->GetSubsystem<PhysicsWorld>();
        world->CreateScene("Traffic");
        Layers::SetName(ROAD, "Road");
        Layers::SetName(CARS, "Cars");
        Layers::SetName(PLAYER, "Player");
        Layers::SetName(TRIGGERS, "Triggers");
    }
    ~EngineTraffic() {
        // The world goes first, so its objects are torn down while the layer setup is still in
        // place. The layers are reached through static calls and would otherwise keep this scene's
        // names.
        world.reset();
        Layers::Reset();
    }

    // Each object is configured inactive and then activated, so its physics joins once.
    GameObject* Begin(const char* name, int layer, const glm::vec3& position) {
        // The caller adds the components and must then call SetActive(true), as Build does for
        // each object.
        GameObject* o = world->CreateObject(name);
        o->SetActive(false);
        o->SetLayer(layer);
        o->GetTransform().SetPosition(position);
        return o;
    }

    void Build(const Size& size, bool matrixFirst) {
        // When false, the scene is built with the matrix the physics world already has, which
        // leaves the change to be timed later.
        if (matrixFirst) {
            physics->SetLayerCollisionMatrix(TrafficMatrix());
        }
        // Centred at z = 500 and 1000 long, the road covers z from 0 to 1000, with its top at y =
        // 0.
        GameObject* road = Begin("Road", ROAD, {0, -0.1f, 500});
        road->AddComponent<BoxCollider>()->SetSize({10, 0.2f, 1000});
        road->SetActive(true);
        for (int i = 0; i < size.cars; ++i) {
            GameObject* car = Begin("Car", CARS, CarStart(i));
            car->AddComponent<BoxCollider>()->SetSize({1, 1, 2});
            auto* body = car->AddComponent<Rigidbody>();
            // Cars are placed by their driver through the transform, so no force or gravity may
            // move them.
            body->SetKinematic(true);
            body->SetUseGravity(false);
            car->AddComponent<CarDriver>()->body = body;
            car->SetActive(true);
            cars.push_back(&car->GetTransform());
        }
        for (int k = 0; k < size.triggers; ++k) {
            // Triggers get a collider but no Rigidbody, because they stay where they are.
            GameObject* trigger = Begin("Trigger", TRIGGERS, TriggerCentre(k, size.triggers));
            auto* box = trigger->AddComponent<BoxCollider>();
            box->SetSize({4, 2, 1});
            box->SetTrigger(true);
            trigger->AddComponent<TriggerCounter>();
            trigger->SetActive(true);
        }
        GameObject* pathObject = Begin("PlayerPath", 0, {0, 0, 0});
        auto* path = pathObject->AddComponent<SplinePath>();
        path->SetStraight(true);
        path->SetPoints(PathPoints());
        pathObject->SetActive(true);
        // Starts at distance 0 along the path, the same value PlayerRider::distance begins with.
        GameObject* player = Begin("Player", PLAYER, path->GetPointAtDistance(0.0f, PathEndMode::Stop));
        player->AddComponent<BoxCollider>()->SetSize({1, 1, 2});
        auto* body = player->AddComponent<Rigidbody>();
        body->SetKinematic(true);
        body->SetUseGravity(false);
        player->AddComponent<PlayerRider>()->path = path;
        player->SetActive(true);
    }
};

Result RunEngine(const Size& size) {
    // Must come before the scene exists, since ticks and callbacks add to these counts from the
    // first frame.
    g_triggerEvents = g_carRayHits = g_playerRayHits = 0;
    Result r;
    auto start = Clock::now();
    EngineTraffic scene;
    scene.Build(size, true);
    r.setupMs = MsSince(start);
    // The starting sum lets Check work out where the cars should end without following them one by
    // one.
    for (Transform* t : scene.cars) {
        r.startZSum += t->Position().z;
    }
    // The frame steps physics before the ticks, and the scene moves before it steps: the fixed-step
    // clock runs a microsecond behind the frames, so each step follows the moves of its own frame
    // (1201 frame calls, 1200 steps, 1200 moves of 1/60 s in all).
    constexpr double LAG = 1.0e-6;
    // This call falls a microsecond short of a full step, so no step runs. The second call brings
    // the clock to 2 * DT - LAG, enough for one step, and that lag of one lasts until the end.
    scene.world->Frame(DT - LAG);  // moves only
    for (int f = 1; f < 60; ++f) { // warm-up frames are counted like the rest, only not timed
        scene.world->Frame(DT);
    }
    uint64_t allocations = Allocations();
    start = Clock::now();
    for (int f = 60; f < FRAMES; ++f) {
        scene.world->Frame(DT);
    }
    // The time is taken first, so collecting the other figures is not part of it.
    double ms = MsSince(start);
    r.allocationsPerFrame = double(Allocations() - allocations) / double(FRAMES - 60);
    // Ray hits are read before the final short frame, whose ticks would cast one more ray per car
    // and player.
    r.carRayHits = g_carRayHits;
    r.playerRayHits = g_playerRayHits;
    scene.world->Frame(LAG); // the last step (its ticks belong to a frame after the run)
    r.msPerFrame = ms / double(FRAMES - 60);
    // Read after the final frame, unlike the ray hits, because its step can still report enters
    // and exits. The same frame gives back the microsecond held back at the start, so the cars
    // have moved for the full time before their positions are summed.
    r.triggerEvents = g_triggerEvents;
    for (Transform* t : scene.cars) {
        r.finalZSum += t->Position().z;
    }
    return r;
}

// ---- directly on Bullet (the floor) ----

struct BareTraffic {
    // The same traffic without engine objects. Frame moves the cars and the player, then steps
    // once, which matches the order RunEngine arranges. Members are declared so that the world is
    // destroyed before the parts it points to.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Bullet boxes take half extents: (5, 0.1, 500) is the engine's road of 10 by 0.2 by 1000.
    btBoxShape roadShape{btVector3(5, 0.1f, 500)};
    btBoxShape carShape{btVector3(0.5f, 0.5f, 1)};
    btBoxShape triggerShape{btVector3(2, 1, 0.5f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies; // road, cars, triggers, player
    std::vector<btRigidBody*> cars;
    btRigidBody* player = nullptr;
    StraightPath path;
    float distance = 0.0f;
    std::vector<uint64_t> current, previous;
    uint64_t events = 0;
    uint64_t carHits = 0;
    uint64_t playerHits = 0;

    // Turns a layer number into its filter bit: layer 3 becomes 8.
    static int Group(int layer) { return 1 << layer; }

    btRigidBody* Add(btCollisionShape* shape, const glm::vec3& p, int layer, int mask, int flags) {
        // Mass 0 for each body: they are either static or, with the flag below, moved by code.
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
        info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
        auto body = std::make_unique<btRigidBody>(info);
        body->setCollisionFlags(body->getCollisionFlags() | flags);
        // Bullet skips a pair when both bodies are inactive, and the triggers are static. A
        // sleeping car would pass through them unnoticed, so kinematic bodies are kept from
        // sleeping.
        if (flags & btCollisionObject::CF_KINEMATIC_OBJECT) {
            body->setActivationState(DISABLE_DEACTIVATION);
        }
        body->setUserIndex(int(bodies.size()));
        world.addRigidBody(body.get(), Group(layer), mask);
        bodies.push_back(std::move(body));
        return bodies.back().get();
    }

    explicit BareTraffic(const Size& size) {
        world.setForceUpdateAllAabbs(false); // moved bodies are updated as they move
        world.setInternalTickCallback(&BareTraffic::Tick, this);
        // A mask of 0 keeps the road out of all collision pairs. Rays still find it, because Ray
        // tests the group alone.
        Add(&roadShape, {0, -0.1f, 500}, ROAD, 0, 0);
        for (int i = 0; i < size.cars; ++i) {
            // Bullet needs agreement from both sides, so cars name the trigger group in their mask
            // and the triggers name cars and player in theirs.
            cars.push_back(
                Add(&carShape, CarStart(i), CARS, Group(TRIGGERS), btCollisionObject::CF_KINEMATIC_OBJECT));
        }
        for (int k = 0; k < size.triggers; ++k) {
            Add(&triggerShape, TriggerCentre(k, size.triggers), TRIGGERS, Group(CARS) | Group(PLAYER),
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
        }
        player =
            Add(&carShape, path.At(0.0f), PLAYER, Group(TRIGGERS), btCollisionObject::CF_KINEMATIC_OBJECT);
        current.reserve(1024);
        previous.reserve(1024);
    }
    ~BareTraffic() {
        // Taken out while the world is still alive, because the owning vector is destroyed before
        // it.
        for (auto& b : bodies) {
            world.removeRigidBody(b.get());
        }
    }

    static void Tick(btDynamicsWorld* w, btScalar) {
        auto& self = *static_cast<BareTraffic*>(w->getWorldUserInfo());
        // No test for triggers is needed, since the masks let no other pairs through. With 10
        // cars, the cars have indices 1 to 10 and the triggers 11 to 20, so car 3 in trigger 12
        // gives (3 << 32) | 12.
        for (int m = 0; m < self.dispatcher.getNumManifolds(); ++m) {
            btPersistentManifold* manifold = self.dispatcher.getManifoldByIndexInternal(m);
            for (int j = 0; j < manifold->getNumContacts(); ++j) {
                if (manifold->getContactPoint(j).getDistance() <= 0) {
                    int a = manifold->getBody0()->getUserIndex(), b = manifold->getBody1()->getUserIndex();
                    self.current.push_back((uint64_t(std::min(a, b)) << 32) | uint32_t(std::max(a, b)));
                    break;
                }
            }
        }
    }

    // Rays see the layers in `mask` (one way, as a query should) and skip one object.
    struct Ray : btCollisionWorld::ClosestRayResultCallback {
        int mask;
        const btCollisionObject* skip;
        Ray(const btVector3& a, const btVector3& b, int m, const btCollisionObject* s)
            : ClosestRayResultCallback(a, b), mask(m), skip(s) {}
        // Replaces Bullet's two-way test, which also asks whether the object's mask accepts the
        // ray. The road, with mask 0, would fail that test and the player's ray would miss it.
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return (proxy->m_collisionFilterGroup & mask) != 0 && proxy->m_clientObject != skip;
        }
    };

    void Frame() {
        for (btRigidBody* car : cars) {
            btTransform t = car->getWorldTransform();
            btVector3 p = t.getOrigin();
            btVector3 from = p + btVector3(0, 0, 1);
            btVector3 to = p + btVector3(0, 0, 1 + RAY_LENGTH);
            // Passing the car itself as the object to skip does the job of ignoreBody in
            // CarDriver.
            Ray ray(from, to, Group(CARS), car);
            world.rayTest(from, to, ray);
            if (ray.hasHit()) {
                ++carHits;
            } else {
                p.setZ(p.z() + SPEED * float(DT));
            }
            t.setOrigin(p);
            car->setWorldTransform(t);
            // Setting the transform leaves the broadphase bounds as they were. They are updated at
            // once, so the rays of the cars that follow and the step see the new position.
            world.updateSingleAabb(car);
        }
        distance += SPEED * float(DT);
        glm::vec3 p = path.At(distance);
        glm::vec3 ahead = path.At(distance + PLAYER_LOOK_AHEAD);
        btTransform pose(btQuaternion(btVector3(0, 1, 0), YawTowards(p, ahead)), btVector3(p.x, p.y, p.z));
        player->setWorldTransform(pose);
        world.updateSingleAabb(player);
        // The downward ray is cast after the player has moved, as in PlayerRider.
        btVector3 from(p.x, p.y, p.z), to(p.x, p.y - PLAYER_RAY, p.z);
        Ray down(from, to, Group(ROAD), player);
        world.rayTest(from, to, down);
        playerHits += down.hasHit() ? 1 : 0;

        // The list must be empty before the step, during which Tick fills it. One call makes one
        // substep, so the pairs compared afterwards belong to this frame alone.
        current.clear();
        world.stepSimulation(btScalar(DT), 1, btScalar(DT));
        events += bench_support::PairChanges(current, previous); // the enters and exits
    }
};

Result RunBare(const Size& size) {
    Result r;
    auto start = Clock::now();
    BareTraffic scene(size);
    r.setupMs = MsSince(start);
    for (btRigidBody* car : scene.cars) {
        r.startZSum += car->getWorldTransform().getOrigin().z();
    }
    // These 60 frames are not timed, but their events and ray hits count, because Check judges the
    // whole run of FRAMES frames.
    for (int f = 0; f < 60; ++f) {
        scene.Frame();
    }
    uint64_t allocations = Allocations();
    start = Clock::now();
    for (int f = 60; f < FRAMES; ++f) {
        scene.Frame();
    }
    double ms = MsSince(start);
    r.allocationsPerFrame = double(Allocations() - allocations) / double(FRAMES - 60);
    r.msPerFrame = ms / double(FRAMES - 60);
    r.triggerEvents = scene.events;
    r.carRayHits = scene.carHits;
    r.playerRayHits = scene.playerHits;
    for (btRigidBody* car : scene.cars) {
        r.finalZSum += car->getWorldTransform().getOrigin().z();
    }
    return r;
}

// ---- the benchmarks ----

bool Check(benchmark::State& state, const char* who, const Size& size, const Result& r) {
    // Assumes no car ever stops, which is why a car ray hit is a failure as well. Each car should
    // then travel SPEED * FRAMES * DT.
    double expectedZ = r.startZSum + double(size.cars) * SPEED * FRAMES * DT;
    std::string problem;
    // The tests form a chain, so the first mismatch is the one reported. A version that skipped
    // work could look fast; these figures show that both simulated the same traffic.
    if (r.triggerEvents != size.expectedEvents) {
        problem = fmt::format("trigger_events={} (want {})", r.triggerEvents, size.expectedEvents);
    } else if (r.carRayHits != 0) {
        problem = fmt::format("{} car rays hit (want none)", r.carRayHits);
    } else if (r.playerRayHits != uint64_t(FRAMES)) {
        problem = fmt::format("the player's ray hit {} times (want {})", r.playerRayHits, FRAMES);
    } else if (std::abs(r.finalZSum - expectedZ) > 1e-3 * std::max(1.0, expectedZ)) {
        problem = fmt::format("the cars' final z sum to {} (want {})", r.finalZSum, expectedZ);
    }
    if (!problem.empty()) {
        // Marks the benchmark as failed but doesn't leave it, so the caller has to return when it
        // gets false.
        state.SkipWithError(
            fmt::format("{} cars={} triggers={}: {}", who, size.cars, size.triggers, problem).c_str());
        return false;
    }
    return true;
}

void PrintLine(const char* who, const Size& size, const Result& r) {
    // The memory figure is a peak for the process, not for the version named in the line: both
    // lines are printed after both versions have run.
    fmt::print("{:6} cars={} triggers={} frames={} ms_per_frame={:.4f} trigger_events={} setup_ms={:.2f} "
               "peak_rss_mb={:.1f} allocs_per_frame={:.4f}\n",
               who, size.cars, size.triggers, FRAMES, r.msPerFrame, r.triggerEvents, r.setupMs, PeakMb(),
               r.allocationsPerFrame);
}

void BM_Traffic(benchmark::State& state) {
    // Cars, triggers and the exact number of trigger events Check demands. The last depends on
    // speed, spacing and frame count, so a change to any of these needs new numbers here.
    const Size sizes[] = {{10, 10, 10}, {100, 50, 514}, {1000, 200, 6436}};
    const Size size = sizes[state.range(0)];
    Result engine, bare;
    for (auto _ : state) {
        // Alternate the two versions and keep each one's best run, so both see the same machine.
        for (int round = 0; round < 3; ++round) {
            Result b = RunBare(size);
            Result e = RunEngine(size);
            if (!Check(state, "bullet", size, b) || !Check(state, "engine", size, e)) {
                return;
            }
            // Round 0 is taken without comparing, because the empty result has no real time to
            // beat. The whole result is copied, so the other figures come from the same run as the
            // best time.
            if (round == 0 || b.msPerFrame < bare.msPerFrame) {
                bare = b;
            }
            if (round == 0 || e.msPerFrame < engine.msPerFrame) {
                engine = e;
            }
        }
    }
    PrintLine("bullet", size, bare);
    PrintLine("engine", size, engine);
    // Compares the best run of each version, which may come from different rounds. The budget is
    // printed beside it for the reader to compare.
    double ratio = engine.msPerFrame / bare.msPerFrame;
    fmt::print("ratio  cars={} triggers={} engine/bullet={:.3f} (budget 1.3)\n", size.cars, size.triggers,
               ratio);
    state.counters["cars"] = size.cars;
    state.counters["triggers"] = size.triggers;
    state.counters["trigger_events"] = double(engine.triggerEvents);
    state.counters["engine_ms_per_frame"] = engine.msPerFrame;
    state.counters["bullet_ms_per_frame"] = bare.msPerFrame;
    state.counters["ratio"] = ratio;
    state.counters["engine_allocs_per_frame"] = engine.allocationsPerFrame;
    state.counters["engine_setup_ms"] = engine.setupMs;
}
// The range gives the three indices into sizes. One iteration is enough, since it already runs
// both versions three times.
BENCHMARK(BM_Traffic)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

/// Building the big scene, objects configured before they join.
void BM_TrafficBuild1000x200(benchmark::State& state) {
    // Creating the empty world and destroying the full one happen while the timer is paused, so
    // Build alone is measured. The expected event count is 0 because no Check is made here.
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<EngineTraffic>();
        state.ResumeTiming();
        scene->Build({1000, 200, 0}, true);
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TrafficBuild1000x200)->Unit(benchmark::kMillisecond)->Iterations(50);

/// The collision matrix set in one call on the built big scene.
void BM_TrafficCollisionMatrix1000x200(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<EngineTraffic>();
        // Built without the traffic matrix and run for one frame, so the timed call changes the
        // matrix of a scene already in use.
        scene->Build({1000, 200, 0}, false);
        scene->world->Frame(DT);
        state.ResumeTiming();
        scene->physics->SetLayerCollisionMatrix(TrafficMatrix());
        state.PauseTiming();
        // Destroyed inside the pause, so tearing down the scene is not timed and the next
        // iteration starts from a new one.
        scene.reset();
        state.ResumeTiming();
    }
}
// A fixed count limits the untimed rebuilding. Left to itself, the library would choose the count
// from the short timed part and might rebuild the scene far more often.
BENCHMARK(BM_TrafficCollisionMatrix1000x200)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace

// Physics step and query costs in a level-sized scene: 200 dynamic bodies, 100 triggers (half of
// them swept across the bodies by code, so enter and exit callbacks fire every step) and 100 static
// colliders.

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/AllocationCounter.h"
#include "support/PairChanges.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace engine;

/// Counts callbacks without allocating.
class EventCounter : public Component {
public:
    void OnTriggerEnter(Collider&) override { ++events; }
    void OnTriggerExit(Collider&) override { ++events; }
    void OnCollisionEnter(const Collision&) override { ++events; }
    // One total shared by every instance. Bodies and zones both carry the component, and settling
    // the scene adds to it too, so a benchmark reads it before its loop and reports the
    // difference.
    static inline uint64_t events = 0;
};

// Builds the scene from engine components and settles it in the constructor. Step calls the
// physics subsystem itself instead of running a world frame. The raw pointers refer to objects
// owned by world.
struct BenchScene {
    std::unique_ptr<World> world;
    PhysicsWorld* physics = nullptr;
    std::vector<Rigidbody*> bodies;
    std::vector<Transform*> sweepers;
    int frame = 0;

    BenchScene() {
        Log::SetConsoleEnabled(false);
        world = std::make_unique<World>();
        physics = &world->AddSubsystem<PhysicsWorld>();
        world->CreateScene("Bench");
        GameObject* road = world->CreateObject("Road");
        road->GetTransform().SetPosition({0, -0.5f, 0});
        // Sizes are full extents: 1 high and centred at y = -0.5 puts the top face at y = 0.
        // BareScene describes the same box by its half extents.
        road->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
        // 99 static pillars beside the road's body rows (100 static colliders with the road).
        for (int i = 0; i < 99; ++i) {
            GameObject* pillar = world->CreateObject("Pillar");
            pillar->GetTransform().SetPosition(
                {float(i % 11) * 4.0f - 21.0f, 1.0f, float(i / 11) * 4.0f - 19.0f});
            pillar->AddComponent<BoxCollider>()->SetSize({0.5f, 2, 0.5f});
        }
        // 200 dynamic bodies in a 20 × 10 grid, boxes and spheres.
        for (int i = 0; i < 200; ++i) {
            GameObject* body = world->CreateObject("Body");
            // Column and row come from i: body 21 sits at x = 1 * 2 - 19 = -17, z = 1 * 2 - 9 =
            // -7. No collider size is set below, so the defaults decide the shapes, while
            // BareScene writes its sizes out.
            body->GetTransform().SetPosition(
                {float(i % 20) * 2.0f - 19.0f, 0.5f, float(i / 20) * 2.0f - 9.0f});
            if (i % 2) {
                body->AddComponent<BoxCollider>();
            } else {
                body->AddComponent<SphereCollider>();
            }
            bodies.push_back(body->AddComponent<Rigidbody>());
            body->AddComponent<EventCounter>();
        }
        // 100 triggers: 50 still, 50 swept back and forth over the body rows.
        for (int i = 0; i < 100; ++i) {
            GameObject* zone = world->CreateObject("Zone");
            zone->GetTransform().SetPosition(
                {float(i % 10) * 4.0f - 18.0f, 0.5f, float(i / 10) * 2.0f - 9.0f});
            auto* box = zone->AddComponent<BoxCollider>();
            box->SetSize({1.5f, 1.5f, 1.5f});
            box->SetTrigger(true);
            zone->AddComponent<EventCounter>();
            // Rows hold 10 zones, so odd i picks alternate columns; the zones between them stay
            // still.
            if (i % 2) {
                sweepers.push_back(&zone->GetTransform());
            }
        }
        // Settle.
        for (int i = 0; i < 240; ++i) {
            Step();
        }
    }

    void Step() {
        ++frame;
        // The sine is added to the position, not assigned. The increments sum to a swing about 2 *
        // 0.1 / 0.05 = 4 units wide with a period of about 126 frames, so a zone comes back
        // instead of drifting away. Adding i gives the zones different phases.
        for (size_t i = 0; i < sweepers.size(); ++i) {
            glm::vec3 p = sweepers[i]->Position();
            p.x += 0.1f * std::sin(frame * 0.05f + float(i));
            sweepers[i]->SetPosition(p);
        }
        physics->OnFixedStep(1.0 / 60.0);
    }

    // Keeps every body awake, so the step pays for all resting contacts (the worst case).
    void WakeAll() {
        // Done before each step rather than once, because a resting body could fall asleep again
        // during a long run and drop out of the cost.
        for (Rigidbody* rb : bodies) {
            rb->WakeUp();
        }
    }
};

// Built on the first call and then shared, so construction stays outside the timed loops. A
// benchmark starts from whatever state the previous one left.
BenchScene& Scene() {
    static BenchScene scene;
    return scene;
}

// Shared body of the two step benchmarks. Since the scene is shared too, the untimed steps at the
// start take it from the state of the last benchmark into this mode.
void StepBenchmark(benchmark::State& state, bool awake) {
    BenchScene& scene = Scene();
    for (int i = 0; i < 60; ++i) { // reach steady state for this mode
        if (awake) {
            scene.WakeAll();
        }
        scene.Step();
    }
    // Starting values are read after the warm-up, so its events and allocations stay out of the
    // averages.
    uint64_t events = EventCounter::events;
    uint64_t libraryBefore = PhysicsWorld::LibraryAllocationCount();
    bench_support::AllocationScope allocations;
    for (auto _ : state) {
        if (awake) {
            scene.WakeAll();
        }
        scene.Step();
    }
    double steps = double(state.iterations());
    // The right side of the assignment is evaluated before the counter entry is created, so the
    // map's own allocation is not charged to the steps.
    state.counters["allocs_per_step"] = double(allocations.Count()) / steps;
    state.counters["bullet_allocs_per_step"] =
        double(PhysicsWorld::LibraryAllocationCount() - libraryBefore) / steps;
    state.counters["events_per_step"] = double(EventCounter::events - events) / steps;
    // Counted after the last step, to show whether the settled run really measured a resting
    // scene.
    int sleeping = 0;
    for (Rigidbody* rb : scene.bodies) {
        sleeping += rb->IsSleeping() ? 1 : 0;
    }
    state.counters["sleeping_bodies"] = sleeping;
}

void BM_PhysicsStep_AllAwake(benchmark::State& state) {
    StepBenchmark(state, true);
}
void BM_PhysicsStep_Settled(benchmark::State& state) {
    StepBenchmark(state, false);
}
BENCHMARK(BM_PhysicsStep_AllAwake)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStep_Settled)->Unit(benchmark::kMicrosecond);

/// The same scene and step written directly on Bullet: the floor BM_PhysicsStep_AllAwake is held
/// against (budget: the engine's step ≤ 1.2 × this). Triggers are static objects moved by hand with
/// their bounds updated; enters and exits come from the contact manifolds, as the engine does it.
struct BareScene {
    // Member order matters: each Bullet object takes pointers to those above it, and destruction
    // in reverse order takes the world down before its solver, broadphase and dispatcher.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape roadShape{btVector3(100, 0.5f, 100)};
    btBoxShape pillarShape{btVector3(0.25f, 1, 0.25f)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    btSphereShape sphereShape{0.5f};
    btBoxShape zoneShape{btVector3(0.75f, 0.75f, 0.75f)};
    // Owns the bodies; the two pointer lists below only refer into it. A body's place in this
    // vector is also its user index.
    std::vector<std::unique_ptr<btRigidBody>> objects;
    std::vector<btRigidBody*> bodies;
    std::vector<btRigidBody*> sweepers;
    std::vector<uint64_t> current, previous;
    uint64_t events = 0;
    int frame = 0;

    btRigidBody* Add(btCollisionShape* shape, float mass, const glm::vec3& p, int flags) {
        btVector3 inertia(0, 0, 0);
        // A mass of zero makes a static body in Bullet, which needs no inertia. The shape is
        // shared between bodies, so the result goes into the body's construction info.
        if (mass > 0) {
            shape->calculateLocalInertia(mass, inertia);
        }
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
        auto body = std::make_unique<btRigidBody>(info);
        body->setCollisionFlags(body->getCollisionFlags() | flags);
        // Set before the push, so the size is the index the body is about to get: the road, added
        // first, gets 0. Tick builds its pair keys from these numbers.
        body->setUserIndex(int(objects.size()));
        world.addRigidBody(body.get(), 1, -1);
        objects.push_back(std::move(body));
        return objects.back().get();
    }

    BareScene() {
        // Bullet now refreshes bounds by itself just for active bodies. The zones are static, so
        // Step has to update the bounds of those it moves.
        world.setForceUpdateAllAabbs(false);
        // Without a pre-tick flag the callback runs at the end of each substep, when the contact
        // manifolds are up to date.
        world.setInternalTickCallback(&BareScene::Tick, this);
        Add(&roadShape, 0, {0, -0.5f, 0}, 0);
        for (int i = 0; i < 99; ++i) {
            Add(&pillarShape, 0, {float(i % 11) * 4.0f - 21.0f, 1.0f, float(i / 11) * 4.0f - 19.0f}, 0);
        }
        for (int i = 0; i < 200; ++i) {
            bodies.push_back(Add(i % 2 ? static_cast<btCollisionShape*>(&boxShape) : &sphereShape, 1.0f,
                                 {float(i % 20) * 2.0f - 19.0f, 0.5f, float(i / 20) * 2.0f - 9.0f}, 0));
        }
        for (int i = 0; i < 100; ++i) {
            btRigidBody* zone =
                Add(&zoneShape, 0, {float(i % 10) * 4.0f - 18.0f, 0.5f, float(i / 10) * 2.0f - 9.0f},
                    btCollisionObject::CF_NO_CONTACT_RESPONSE);
            if (i % 2) {
                sweepers.push_back(zone);
            }
        }
        // Room for 1024 pairs lets Tick append up to that many without touching the heap during
        // the counted steps.
        current.reserve(1024);
        previous.reserve(1024);
        for (int i = 0; i < 240; ++i) {
            Step();
        }
    }
    ~BareScene() {
        // The bodies are declared after the world and so are destroyed first. Removing them here
        // keeps the world from holding dangling pointers while it is destroyed.
        for (auto& o : objects) {
            world.removeRigidBody(o.get());
        }
    }

    static void Tick(btDynamicsWorld* w, btScalar) {
        auto& self = *static_cast<BareScene*>(w->getWorldUserInfo());
        for (int m = 0; m < self.dispatcher.getNumManifolds(); ++m) {
            btPersistentManifold* manifold = self.dispatcher.getManifoldByIndexInternal(m);
            const btCollisionObject* a = manifold->getBody0();
            const btCollisionObject* b = manifold->getBody1();
            // Two solid bodies make an ordinary contact. A pair is of interest here when at least
            // one side is a trigger, which has no contact response.
            if (a->hasContactResponse() && b->hasContactResponse()) {
                continue;
            }
            for (int j = 0; j < manifold->getNumContacts(); ++j) {
                // A manifold can keep points that are close but still apart, so a positive
                // distance is not an overlap. One touching point is enough; the break stops
                // further points from adding the pair again.
                if (manifold->getContactPoint(j).getDistance() <= 0) {
                    int x = a->getUserIndex(), y = b->getUserIndex();
                    // The smaller index goes in the high half, so the key doesn't depend on which
                    // body Bullet lists first: 150 with 320 and 320 with 150 both give (150 << 32)
                    // | 320.
                    self.current.push_back((uint64_t(std::min(x, y)) << 32) | uint32_t(std::max(x, y)));
                    break;
                }
            }
        }
    }

    void Step() {
        ++frame;
        for (size_t i = 0; i < sweepers.size(); ++i) {
            btTransform t = sweepers[i]->getWorldTransform();
            // The same formula as in BenchScene::Step, so both versions sweep their zones alike.
            // Changing one without the other makes the comparison unfair.
            t.getOrigin().setX(t.getOrigin().x() + 0.1f * std::sin(frame * 0.05f + float(i)));
            sweepers[i]->setWorldTransform(t);
            world.updateSingleAabb(sweepers[i]);
        }
        // Tick appends during stepSimulation, so the list must be emptied before it. Step time and
        // fixed step are equal, which gives exactly one substep and one Tick per call.
        current.clear();
        world.stepSimulation(btScalar(1.0 / 60.0), 1, btScalar(1.0 / 60.0));
        events += bench_support::PairChanges(current, previous); // the enters and exits
    }
};

void BM_PhysicsStep_AllAwake_BareBullet(benchmark::State& state) {
    // A fresh scene for each call of the benchmark, built and settled before timing begins.
    BareScene scene;
    uint64_t events = scene.events;
    bench_support::AllocationScope allocations;
    for (auto _ : state) {
        // Forced activation also resets Bullet's sleep timer, so no body falls asleep during the
        // run.
        for (btRigidBody* body : scene.bodies) {
            body->activate(true);
        }
        scene.Step();
    }
    double steps = double(state.iterations());
    state.counters["allocs_per_step"] = double(allocations.Count()) / steps;
    state.counters["events_per_step"] = double(scene.events - events) / steps;
}
BENCHMARK(BM_PhysicsStep_AllAwake_BareBullet)->Unit(benchmark::kMicrosecond);

void BM_PhysicsRaycast(benchmark::State& state) {
    BenchScene& scene = Scene();
    // Nothing moves after this step, so the timed rays don't include the cost of syncing code
    // moves, which the next benchmark measures.
    scene.Step();
    std::vector<glm::vec3> origins;
    for (int i = 0; i < 64; ++i) {
        // An 8 by 8 grid of starting points: number 63 is at x = 7 * 5 - 19 = 16, z = 7 * 2.5 - 9
        // = 8.5. From y = 10 a ray of length 20 reaches well below the road's top.
        origins.push_back({float(i % 8) * 5.0f - 19.0f, 10.0f, float(i / 8) * 2.5f - 9.0f});
    }
    RaycastHit hit;
    size_t i = 0;
    int hits = 0;
    bench_support::AllocationScope allocations;
    for (auto _ : state) {
        // The mask wraps the index because there are 64 origins, a power of two. Another count
        // needs another way to wrap.
        hits += scene.physics->Raycast(origins[i++ & 63], {0, -1, 0}, 20,
                                       PhysicsWorld::DefaultRaycastLayers(), hit);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["allocs_per_query"] = double(allocations.Count()) / double(state.iterations());
    state.counters["hit_ratio"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_PhysicsRaycast)->Unit(benchmark::kNanosecond);

// The common game pattern: something was moved by code just before the ray (a car sets its
// position, then looks ahead), so the query first syncs every changed transform.
void BM_PhysicsRaycast_AfterCodeMove(benchmark::State& state) {
    BenchScene& scene = Scene();
    scene.Step();
    Transform* mover = scene.sweepers[0];
    glm::vec3 home = mover->Position();
    RaycastHit hit;
    int frame = 0;
    bench_support::AllocationScope allocations;
    for (auto _ : state) {
        // Offsets run from 0 to 0.07 around the stored home position, so the zone doesn't wander
        // off. Neighbouring values differ, even at the wrap from 7 to 0, so each ray follows a
        // real move.
        mover->SetPosition(home + glm::vec3(0.01f * float(++frame & 7), 0, 0));
        benchmark::DoNotOptimize(
            scene.physics->Raycast({-19, 10, -9}, {0, -1, 0}, 20, PhysicsWorld::DefaultRaycastLayers(), hit));
    }
    state.counters["allocs_per_query"] = double(allocations.Count()) / double(state.iterations());
}
BENCHMARK(BM_PhysicsRaycast_AfterCodeMove)->Unit(benchmark::kNanosecond);

void BM_PhysicsOverlapBox(benchmark::State& state) {
    BenchScene& scene = Scene();
    scene.Step();
    std::vector<glm::vec3> centres;
    for (int i = 0; i < 64; ++i) {
        centres.push_back({float(i % 8) * 5.0f - 19.0f, 0.5f, float(i / 8) * 2.5f - 9.0f});
    }
    // The results go into a fixed array, so the caller allocates nothing per query. Its length
    // must agree with the 16 passed to the call.
    Collider* results[16];
    size_t i = 0;
    int found = 0;
    uint64_t libraryBefore = PhysicsWorld::LibraryAllocationCount();
    bench_support::AllocationScope allocations;
    for (auto _ : state) {
        // glm takes w first, so this quaternion means no rotation. The layer mask has all 32 bits
        // set.
        found += scene.physics->OverlapBox(centres[i++ & 63], {1, 1, 1}, glm::quat(1, 0, 0, 0), results, 16,
                                           LayerMask{~0u});
        benchmark::DoNotOptimize(results);
    }
    double n = double(state.iterations());
    state.counters["allocs_per_query"] = double(allocations.Count()) / n;
    state.counters["bullet_allocs_per_query"] =
        double(PhysicsWorld::LibraryAllocationCount() - libraryBefore) / n;
    state.counters["colliders_per_query"] = double(found) / n;
}
BENCHMARK(BM_PhysicsOverlapBox)->Unit(benchmark::kNanosecond);

} // namespace

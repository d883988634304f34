/*
 * Gives physics tests a ready world with a physics subsystem in it, and short builders that place
 * objects, colliders and bodies. A recorder component turns callbacks into strings, so a test can
 * compare a whole sequence of events with one list. SetUp has to run before the builders, because
 * they create objects through the world it prepares.
 */
#pragma once

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/TestWorld.h"

#include <string>
#include <vector>

namespace physics_testing {

/// Writes every physics callback its object hears as "Enter:Other", "Exit:Other", "Hit:Other".
class CallbackRecorder : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override { calls.push_back("Enter:" + other.Name()); }
    void OnTriggerExit(engine::Collider& other) override { calls.push_back("Exit:" + other.Name()); }
    void OnCollisionEnter(const engine::Collision& collision) override {
        calls.push_back("Hit:" + collision.collider->Name());
        // Keeps the latest collision only; earlier ones remain as names in calls.
        last = collision;
    }
    std::vector<std::string> calls;
    engine::Collision last;
};

/// A world with a physics subsystem and an empty scene.
class PhysicsTest : public testing_support::TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        physics = &world->AddSubsystem<engine::PhysicsWorld>();
        world->CreateScene("Physics");
    }

    engine::GameObject* Object(const std::string& name, glm::vec3 position,
                               engine::GameObject* parent = nullptr) {
        engine::GameObject* go = world->CreateObject(name);
        if (parent) {
            // Parented first, so the position set below is the child's place in the world,
            // whatever the parent's own offset.
            go->GetTransform().SetParent(&parent->GetTransform(), false);
        }
        go->GetTransform().SetPosition(position);
        return go;
    }
    engine::BoxCollider* Box(engine::GameObject* go, glm::vec3 size, bool trigger = false) {
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        return box;
    }
    /// A static box whose top face is at y = 0.
    engine::GameObject* Road(glm::vec3 size = {40, 1, 40}) {
        // Half the height down: a height of 1 puts the centre at y = -0.5 and the top at 0.
        engine::GameObject* road = Object("Road", {0, -size.y * 0.5f, 0});
        Box(road, size);
        return road;
    }
    engine::Rigidbody* Body(engine::GameObject* go, bool kinematic = false, float mass = 1.0f) {
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->SetMass(mass);
        rb->SetKinematic(kinematic);
        return rb;
    }

    // Null until SetUp has run.
    engine::PhysicsWorld* physics = nullptr;
};

} // namespace physics_testing

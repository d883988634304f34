/*
 * Keeps a mark on a target object, animates it until the vehicle arrives, and lists the enabled
 * beacons for readers of Live(). Each tick places the beacon, tests arrival through VehicleAt,
 * sets the visibility and only then animates. The vehicle lookup and the ring mesh are static and
 * shared, so one scan of the world serves every beacon. Arrival is latched: it is cleared only
 * when SetTarget brings a different object.
 */
#include "game/targets/TargetBeacon.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/time/Time.h"
#include "game/player/PlayerPathFollower.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace game {

namespace {

constexpr int RING_SEGMENTS = 48;
/// The band's inner edge as a fraction of its outer radius.
constexpr float RING_INNER = 0.78f;
/// A vehicle further above or below the beacon than this is flying past it (a jump, a carry).
constexpr float REACH_HEIGHT = 1.5f;
constexpr float RESCAN_SECONDS = 0.5f;

engine::Ref<PlayerPathFollower> s_vehicle;
double s_nextScan = -1.0;
// Only compared, never dereferenced, so it may hold the address of a world that is gone.
const engine::World* s_scannedWorld = nullptr;

} // namespace

std::shared_ptr<engine::Mesh> TargetBeacon::RingMesh() {
    // A weak pointer, so the mesh lives as long as somebody holds it and is built anew after the
    // last holder lets go.
    static std::weak_ptr<engine::Mesh> shared;
    if (auto mesh = shared.lock()) {
        return mesh;
    }
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<uint32_t> indices;
    // Runs one step past the last segment: the final pair of vertices lies on the first pair but
    // has u = 1, so the texture does not run backwards across the seam. This gives 98 vertices and
    // 288 indices.
    for (int i = 0; i <= RING_SEGMENTS; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / RING_SEGMENTS;
        const glm::vec3 dir(std::cos(a), 0.0f, std::sin(a));
        vertices.push_back(dir * 0.5f);
        vertices.push_back(dir * (0.5f * RING_INNER));
        normals.insert(normals.end(), 2, glm::vec3(0, 1, 0));
        const float u = static_cast<float>(i) / RING_SEGMENTS;
        uvs.push_back({u, 1.0f});
        uvs.push_back({u, 0.0f});
    }
    for (uint32_t i = 0; i < RING_SEGMENTS; ++i) {
        const uint32_t o0 = 2 * i, i0 = o0 + 1, o1 = o0 + 2, i1 = o0 + 3;
        // Faces up: cross(b − a, c − a) along +Y.
        indices.insert(indices.end(), {o0, i0, o1, o1, i0, i1});
    }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::move(normals));
    mesh->SetUvs(std::move(uvs));
    mesh->SetIndices(0, std::move(indices));
    mesh->RecalculateBounds();
    shared = mesh;
    return mesh;
}

PlayerPathFollower* TargetBeacon::Vehicle() {
    PlayerPathFollower* vehicle = s_vehicle.Get();
    const engine::World* world = engine::World::Current();
    if (vehicle && vehicle->Enabled() && vehicle->GetGameObject().ActiveInHierarchy()) {
        return vehicle;
    }
    const double now = engine::Time::GameTime();
    // Game time starts again with a new world, which may sit where the last one did.
    if (!world || (world == s_scannedWorld && now < s_nextScan && now >= s_nextScan - RESCAN_SECONDS)) {
        // No new scan until the pause is over. After a scan at 100 s, s_nextScan is 100.5: a call
        // at 100.2 ends here, while a call at 3 means the clock restarted and scans at once.
        return nullptr;
    }
    s_scannedWorld = world;
    s_nextScan = now + RESCAN_SECONDS;
    s_vehicle = nullptr;
    world->ForEachObject([](engine::GameObject& object) {
        // The walk goes on after a find, so this test is what keeps the first match.
        if (!s_vehicle && object.ActiveInHierarchy()) {
            if (auto* follower = object.GetComponent<PlayerPathFollower>(); follower && follower->Enabled()) {
                s_vehicle = follower;
            }
        }
    });
    return s_vehicle.Get();
}

bool TargetBeacon::VehicleAt(const glm::vec3& point, float radius) {
    const PlayerPathFollower* vehicle = Vehicle();
    if (!vehicle || !vehicle->CanFollow()) {
        return false; // held, carried or flown: not there by itself
    }
    const glm::vec3 d = vehicle->GetTransform().Position() - point;
    // Height has its own limit and the radius applies on the ground: for a radius of 2.5, an
    // offset of (2, 1, 1) counts, as 1 <= 1.5 and 5 <= 6.25.
    return std::abs(d.y) <= REACH_HEIGHT && d.x * d.x + d.z * d.z <= radius * radius;
}

glm::vec3 TargetBeacon::Position() const {
    return GetTransform().Position();
}

void TargetBeacon::SetTarget(engine::GameObject* target, const glm::vec3& offset) {
    if (_target.Get() != target) {
        _reached = false;
    }
    _target = target;
    _offset = offset;
}

void TargetBeacon::OnCreate() {
    if (engine::Transform* ring = _ring.Get()) {
        if (auto* filter = ring->GetGameObject().GetComponent<engine::MeshFilter>()) {
            filter->SetMesh(RingMesh());
        }
        // The rest scale and the chevron's rest position are stored once and each tick computes
        // from them, so the pulse does not build up over time.
        _ringScale = ring->LocalScale();
    }
    if (engine::Transform* chevron = _chevron.Get()) {
        _chevronRest = chevron->LocalPosition();
    }
}

void TargetBeacon::OnEnable() {
    s_live.push_back(this);
}

// Takes the raw pointer out of the list and keeps the others in order; a beacon enabled again goes
// to the end.
void TargetBeacon::OnDisable() {
    s_live.erase(std::remove(s_live.begin(), s_live.end(), this), s_live.end());
}

// Switches the objects of the parts and leaves the beacon in the list, so readers of Live() have
// to check Shown() themselves.
void TargetBeacon::Show(bool shown) {
    if (shown == _shown) {
        return;
    }
    _shown = shown;
    for (const auto* part : {&_ring, &_column, &_chevron}) {
        if (engine::Transform* t = part->Get()) {
            t->GetGameObject().SetActive(shown);
        }
    }
}

void TargetBeacon::OnTick() {
    const engine::GameObject* target = _target.Get();
    // Leaves before the arrival test, so driving over a target while it is inactive does not count
    // as reaching it.
    if (!target || !target->ActiveInHierarchy()) {
        Show(false);
        return;
    }
    const engine::Transform& at = target->GetTransform();
    const glm::vec3 position = at.Position() + at.Rotation() * _offset;
    if (GetTransform().Position() != position) {
        GetTransform().SetPosition(position);
    }
    if (!_reached && VehicleAt(position, _reachRadius)) {
        _reached = true;
    }
    Show(!_reached);
    if (_reached) {
        return;
    }
    // The lower limit of 0.05 avoids a division by zero, and fmod wraps the phase at 1. With 1.2
    // seconds per pulse, 0.3 s gives phase 0.25 and wave 0.5, so a pulse scale of 1.25 draws the
    // ring 1.125 times its rest width.
    _phase = std::fmod(_phase + engine::Time::DeltaTime() / std::max(_pulseSeconds, 0.05f), 1.0f);
    const float wave = 0.5f - 0.5f * std::cos(_phase * glm::two_pi<float>()); // 0 → 1 → 0
    if (engine::Transform* ring = _ring.Get()) {
        const float grow = 1.0f + (_pulseScale - 1.0f) * wave;
        ring->SetLocalScale({_ringScale.x * grow, _ringScale.y, _ringScale.z * grow});
    }
    if (engine::Transform* chevron = _chevron.Get()) {
        chevron->SetLocalPosition(_chevronRest + glm::vec3(0.0f, _chevronBob * wave, 0.0f));
    }
}

void TargetBeacon::Reflect(engine::TypeBuilder<TargetBeacon>& t) {
    t.Field("_target", &TargetBeacon::_target);
    t.Field("_offset", &TargetBeacon::_offset);
    t.Field("_ring", &TargetBeacon::_ring);
    t.Field("_column", &TargetBeacon::_column);
    t.Field("_chevron", &TargetBeacon::_chevron);
    t.Field("_reachRadius", &TargetBeacon::_reachRadius).Range(0.1, 100);
    t.Field("_pulseSeconds", &TargetBeacon::_pulseSeconds).Range(0.05, 60);
    t.Field("_pulseScale", &TargetBeacon::_pulseScale).Range(1, 4);
    t.Field("_chevronBob", &TargetBeacon::_chevronBob).Range(0, 10);
}

CLEARWAY_REGISTER(TargetBeacon);

} // namespace game

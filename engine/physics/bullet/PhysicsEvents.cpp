// Contacts and trigger pairs found in a step, turned into enter, exit and collision callbacks.

#include "engine/physics/bullet/PhysicsWorldImpl.h"

#include <fmt/core.h>

namespace engine {

using namespace physics_detail;

// A trigger whose surroundings did not move since the narrow phase last looked at them touches
// them exactly as it did then: the pair keeps its manifold and the narrow phase is skipped (for
// most triggers that is a box test against the road every step). Triggers and static colliders
// move only in our sync, before the narrow phase; a dynamic body qualifies once it has slept
// through a whole step, since its last move came from the integration after a narrow phase.
bool PhysicsWorld::Impl::Unmoved(const btCollisionObject* obj) const {
    if (obj->getUserIndex2() == OWNER_COLLIDER) {
        const ColliderEntry& e = _colliders[obj->getUserIndex()];
        return (e.trigger || !e.kinematic) && e.movedStep < _stepCount;
    }
    const BodyEntry& b = _bodies[obj->getUserIndex()];
    return !b.kinematic && b.restingSince != 0 && b.restingSince + 2 <= _stepCount &&
           obj->getActivationState() == ISLAND_SLEEPING;
}

int PhysicsWorld::Impl::DecidePair(void* context, const btCollisionObject* a, const btCollisionObject* b) {
    const Impl& impl = *static_cast<const Impl*>(context);
    if (!impl.IsTriggerObject(a) && !impl.IsTriggerObject(b)) {
        // Two solid sides neither of which is dynamic (a moving ramp deck on the road) neither push
        // each other nor give callbacks: their contact points would be worked out and thrown away.
        return impl.IsDynamicObject(a) || impl.IsDynamicObject(b) ? -1 : 0;
    }
    return impl.Unmoved(a) && impl.Unmoved(b) ? 0 : 1;
}

int PhysicsWorld::Impl::Resolve(const btCollisionObject* obj, int childIndex) const {
    int slot = obj->getUserIndex();
    if (obj->getUserIndex2() == OWNER_COLLIDER) {
        return slot;
    }
    const BodyEntry& b = _bodies[slot];
    if (b.children.empty()) {
        return -1;
    }
    if (b.compound && childIndex >= 0 && childIndex < int(b.children.size())) {
        return b.children[childIndex];
    }
    return b.children[0];
}

// Whether a manifold point touches (separation at most `slop`) and joins two different colliders,
// which it names in c0 and c1.
bool PhysicsWorld::Impl::TouchingPair(const btCollisionObject* o0, const btCollisionObject* o1,
                                      const btManifoldPoint& pt, btScalar slop, int& c0, int& c1) const {
    if (pt.getDistance() > slop) {
        return false;
    }
    c0 = Resolve(o0, pt.m_index0);
    c1 = Resolve(o1, pt.m_index1);
    return c0 >= 0 && c1 >= 0 && c0 != c1;
}

bool PhysicsWorld::Impl::IsTriggerObject(const btCollisionObject* obj) const {
    return obj->getUserIndex2() == OWNER_COLLIDER && _colliders[obj->getUserIndex()].trigger;
}

bool PhysicsWorld::Impl::IsCompoundObject(const btCollisionObject* obj) const {
    return obj->getUserIndex2() == OWNER_BODY && _bodies[obj->getUserIndex()].compound;
}

bool PhysicsWorld::Impl::IsDynamicObject(const btCollisionObject* obj) const {
    return obj->getUserIndex2() == OWNER_BODY && !_bodies[obj->getUserIndex()].kinematic;
}

// Called by Bullet after each sub-step: notes which colliders touch, nothing more.
void PhysicsWorld::Impl::CollectContacts() {
    int manifolds = _dispatcher->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* manifold = _dispatcher->getManifoldByIndexInternal(m);
        int n = manifold->getNumContacts();
        if (n == 0) {
            continue;
        }
        const btCollisionObject* o0 = manifold->getBody0();
        const btCollisionObject* o1 = manifold->getBody1();
        bool triggerPair = IsTriggerObject(o0) || IsTriggerObject(o1);
        if (triggerPair) {
            // Every point names the same pair unless a side is a compound of several colliders.
            bool onePair = !IsCompoundObject(o0) && !IsCompoundObject(o1);
            for (int j = 0; j < n; ++j) {
                int c0 = 0, c1 = 0;
                if (TouchingPair(o0, o1, manifold->getContactPoint(j), 0, c0, c1)) {
                    _currentTriggers.push_back(PairKey(c0, c1));
                    if (onePair) {
                        break;
                    }
                }
            }
            continue;
        }
        // Collision callbacks need a dynamic body on one side, as a real contact does.
        if (!IsDynamicObject(o0) && !IsDynamicObject(o1)) {
            continue;
        }
        // Every point names the same pair unless a side is a compound of several colliders.
        bool onePair = !IsCompoundObject(o0) && !IsCompoundObject(o1);
        uint64_t runKey = 0;
        bool inRun = false;
        for (int j = 0; j < n; ++j) {
            int c0 = 0, c1 = 0;
            if (!TouchingPair(o0, o1, manifold->getContactPoint(j), COLLISION_SLOP, c0, c1)) {
                continue;
            }
            uint64_t key = PairKey(c0, c1);
            if (!inRun || runKey != key) {
                ContactRecord& record = _contacts.emplace_back();
                record.key = key;
                record.order = int(_contacts.size());
                record.a = KeyLow(key);
                record.b = KeyHigh(key);
                record.manifold = manifold;
                record.firstPoint = j;
                runKey = key;
                inRun = true;
                if (onePair) {
                    break;
                }
            }
        }
    }
}

// The points of a contact's run in its manifold (the consecutive touching points of its pair).
void PhysicsWorld::Impl::FillPoints(const ContactRecord& record, ContactPoints& out) const {
    out.count = 0;
    const btPersistentManifold* manifold = record.manifold;
    const btCollisionObject* o0 = manifold->getBody0();
    const btCollisionObject* o1 = manifold->getBody1();
    for (int j = record.firstPoint; j < manifold->getNumContacts(); ++j) {
        const btManifoldPoint& pt = manifold->getContactPoint(j);
        int c0 = 0, c1 = 0;
        if (!TouchingPair(o0, o1, pt, COLLISION_SLOP, c0, c1)) {
            continue;
        }
        if (PairKey(c0, c1) != record.key) {
            break; // the run ends where another pair's points begin
        }
        if (out.count < Collision::MAX_CONTACTS) {
            ContactPoint& cp = out.points[out.count++];
            cp.point = (ToGlm(pt.getPositionWorldOnA()) + ToGlm(pt.getPositionWorldOnB())) * 0.5f;
            // m_normalWorldOnB points from body 1 towards body 0.
            glm::vec3 normal = ToGlm(pt.m_normalWorldOnB);
            cp.normal = record.a == c0 ? normal : -normal;
            cp.separation = pt.getDistance();
        }
    }
}

void PhysicsWorld::Impl::BuildEvents() {
    _events.clear();
    _enterPoints.clear();
    std::sort(_currentTriggers.begin(), _currentTriggers.end());
    _currentTriggers.erase(std::unique(_currentTriggers.begin(), _currentTriggers.end()),
                           _currentTriggers.end());
    // Exits, then enters, each in pair order.
    for (int pass = 0; pass < 2; ++pass) {
        const auto& from = pass == 0 ? _previousTriggers : _currentTriggers;
        const auto& against = pass == 0 ? _currentTriggers : _previousTriggers;
        for (uint64_t key : from) {
            if (!std::binary_search(against.begin(), against.end(), key)) {
                PushEvent(pass == 0 ? EventKind::TriggerExit : EventKind::TriggerEnter, key, -1);
            }
        }
    }
    _previousTriggers.swap(_currentTriggers);

    // Records are large: sort their numbers, not the records.
    // Resting contacts come in the same order step after step: then last step's order holds.
    bool sameKeys = _contactKeys.size() == _contacts.size();
    for (size_t k = 0; sameKeys && k < _contacts.size(); ++k) {
        sameKeys = _contactKeys[k] == _contacts[k].key;
    }
    if (!sameKeys) {
        _contactKeys.resize(_contacts.size());
        _contactOrder.resize(_contacts.size());
        for (int k = 0; k < int(_contacts.size()); ++k) {
            _contactKeys[k] = _contacts[k].key;
            _contactOrder[k] = k;
        }
    }
    if (!sameKeys) {
        std::sort(_contactOrder.begin(), _contactOrder.end(), [this](int x, int y) {
            const ContactRecord& a = _contacts[x];
            const ContactRecord& b = _contacts[y];
            return a.key != b.key ? a.key < b.key : a.order < b.order;
        });
    }
    _currentCollisions.clear();
    for (int k : _contactOrder) {
        uint64_t key = _contacts[k].key;
        if (!_currentCollisions.empty() && _currentCollisions.back() == key) {
            continue;
        }
        _currentCollisions.push_back(key);
        if (!std::binary_search(_previousCollisions.begin(), _previousCollisions.end(), key)) {
            FillPoints(_contacts[k], _enterPoints.emplace_back());
            PushEvent(EventKind::CollisionEnter, key, int(_enterPoints.size()) - 1);
        }
    }
    _previousCollisions.swap(_currentCollisions);
}

void PhysicsWorld::Impl::PushEvent(EventKind kind, uint64_t key, int contact) {
    int a = KeyLow(key);
    int b = KeyHigh(key);
    _events.push_back(PendingEvent{kind, a, b, _colliders[a].serial, _colliders[b].serial, contact});
}

bool PhysicsWorld::Impl::StillThere(int slot, uint32_t serial) const {
    return slot < int(_colliders.size()) && _colliders[slot].inUse && _colliders[slot].serial == serial;
}

// A collider's callbacks go to its own object and to its rigid body's object when that is another
// one (a child collider of a vehicle reports to the vehicle's root too).
ObjectHandle PhysicsWorld::Impl::BodyObjectOf(int colliderSlot) const {
    int body = _colliders[colliderSlot].bodySlot;
    return body >= 0 ? _bodies[body].rigidbody->GetGameObject().Handle() : ObjectHandle{};
}

// Tells `receiver`'s objects that `other` entered or left.
void PhysicsWorld::Impl::SendTrigger(Collider& receiver, ObjectHandle bodyObject, Collider& other,
                                     bool enter) {
    ForEachRecipient(receiver, bodyObject, other,
                     [&](Component& c) { enter ? c.OnTriggerEnter(other) : c.OnTriggerExit(other); });
}

glm::vec3 PhysicsWorld::Impl::VelocityOf(int colliderSlot) const {
    int body = _colliders[colliderSlot].bodySlot;
    if (body < 0) {
        return glm::vec3(0.0f);
    }
    const BodyEntry& b = _bodies[body];
    return b.kinematic ? ToGlm(b.body->getLinearVelocity()) : b.preStepVelocity;
}

void PhysicsWorld::Impl::SendCollision(int receiverSlot, int otherSlot, const ContactPoints& record,
                                       bool receiverIsA) {
    Collider& receiver = *_colliders[receiverSlot].collider;
    Collider& other = *_colliders[otherSlot].collider;
    Collision collision;
    collision.collider = &other;
    collision.gameObject = &other.GetGameObject();
    int otherBody = _colliders[otherSlot].bodySlot;
    collision.rigidbody = otherBody >= 0 ? _bodies[otherBody].rigidbody : nullptr;
    collision.relativeVelocity = VelocityOf(receiverSlot) - VelocityOf(otherSlot);
    collision.contactCount = record.count;
    for (int k = 0; k < record.count; ++k) {
        collision.contacts[k] = record.points[k];
        if (!receiverIsA) {
            collision.contacts[k].normal = -collision.contacts[k].normal;
        }
    }
    ForEachRecipient(receiver, BodyObjectOf(receiverSlot), other,
                     [&](Component& c) { c.OnCollisionEnter(collision); });
}

void PhysicsWorld::Impl::Deliver() {
    // Callbacks may add, remove or move colliders; each event checks that both ends still exist.
    for (size_t k = 0; k < _events.size(); ++k) {
        PendingEvent ev = _events[k];
        auto both = [&] { return StillThere(ev.a, ev.serialA) && StillThere(ev.b, ev.serialB); };
        if (!both()) {
            continue;
        }
        if (ev.kind == EventKind::CollisionEnter) {
            ContactPoints record = _enterPoints[ev.contact];
            SendCollision(ev.a, ev.b, record, true);
            if (both()) {
                SendCollision(ev.b, ev.a, record, false);
            }
            continue;
        }
        bool enter = ev.kind == EventKind::TriggerEnter;
        // A callback may have ended the pair already (a collider disabled inside it).
        if (enter &&
            !std::binary_search(_previousTriggers.begin(), _previousTriggers.end(), PairKey(ev.a, ev.b))) {
            continue;
        }
        Collider* a = _colliders[ev.a].collider;
        Collider* b = _colliders[ev.b].collider;
        SendTrigger(*a, BodyObjectOf(ev.a), *b, enter);
        if (both()) {
            SendTrigger(*b, BodyObjectOf(ev.b), *a, enter);
        }
    }
    _events.clear();
}

} // namespace engine

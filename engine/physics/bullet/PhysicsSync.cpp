// Transforms into the simulation: only the ones that changed, found through the change watch.

#include "engine/physics/bullet/PhysicsWorldImpl.h"

#include <fmt/core.h>

namespace engine {

using namespace physics_detail;

// ---- the change watch ----

void PhysicsWorld::Impl::Watch(Transform& t, WatchEntry entry) {
    // A transform has one record however many entries depend on it; a negative tag means it has
    // none yet. Tags index `_records`, and freed ones are reused.
    int tag = _changes.Tag(t);
    if (tag < 0) {
        if (!_freeRecords.empty()) {
            tag = _freeRecords.back();
            _freeRecords.pop_back();
        } else {
            tag = int(_records.size());
            _records.emplace_back();
        }
        _records[tag].transform = &t;
        _records[tag].entries.clear();
        _changes.Watch(t, tag);
    }
    // Equal entries are kept on purpose as a count. A body in slot 3 with two solid colliders on
    // its own object adds the same entry three times.
    _records[tag].entries.push_back(entry);
}

void PhysicsWorld::Impl::Unwatch(Transform& t, WatchEntry entry) {
    int tag = _changes.Tag(t);
    if (tag < 0) {
        return;
    }
    auto& entries = _records[tag].entries;
    // Removes a single occurrence, so the transform stays watched while the body or another of its
    // colliders still needs it.
    auto it = std::find(entries.begin(), entries.end(), entry);
    if (it != entries.end()) {
        entries.erase(it);
    }
    if (entries.empty()) {
        _changes.Unwatch(t);
        _records[tag].transform = nullptr;
        _freeRecords.push_back(tag);
    }
}

void PhysicsWorld::Impl::UnwatchCollider(int slot) {
    ColliderEntry& e = _colliders[slot];
    if (!e.watched) {
        return;
    }
    e.watched = false;
    // Must match what BuildAndAttach registered: a collider with its own object is watched for
    // itself, a shape in a body on behalf of that body.
    Unwatch(*e.transform, e.ownObject ? WatchEntry{slot, false} : WatchEntry{e.bodySlot, true});
}

// ---- syncing engine transforms into the simulation ----

// Moves every object whose transform changed since the last sync, found through the change
// list, in the order a full sweep would take (bodies, then colliders, by slot). With
// `beforeStep`, also applies layer changes, retries objects refused for a bad placement and
// applies queued forces.
void PhysicsWorld::Impl::SyncChanged(bool beforeStep) {
    // Deferred work and queued forces count only before a step, so a sync for a query with no
    // moved transforms ends here.
    if (_changes.Empty() && (!beforeStep || (_deferred.empty() && _pendingBodies.empty()))) {
        return;
    }
    // A new epoch lets SyncBodyEntry handle each body once per sync.
    ++_syncEpoch;
    _toClear.clear();
    _work.clear();
    for (Transform* t : _changes.Changed()) {
        const WatchRecord& record = _records[_changes.Tag(*t)];
        _work.insert(_work.end(), record.entries.begin(), record.entries.end());
    }
    _changes.Clear();
    if (beforeStep) {
        _work.insert(_work.end(), _deferred.begin(), _deferred.end());
        _deferred.clear();
        for (int slot : _pendingBodies) {
            // Reset so that forces set after this point can queue the body again. A slot freed in
            // the meantime is filtered out by the `inUse` check in SyncBodyWork.
            _bodies[slot].pendingQueued = false;
            _work.push_back(WatchEntry{slot, true});
        }
        _pendingBodies.clear();
    }
    if (_work.size() > 1) {
        // Sorting makes the order independent of the order in which transforms were changed, and
        // puts equal entries side by side, as unique requires.
        std::sort(_work.begin(), _work.end());
        _work.erase(std::unique(_work.begin(), _work.end()), _work.end());
    }
    for (const WatchEntry& w : _work) {
        w.body ? SyncBodyWork(w.slot, beforeStep) : SyncColliderWork(w.slot, beforeStep);
    }
    ClearSynced();
}

void PhysicsWorld::Impl::SyncBodyWork(int i, bool beforeStep) {
    BodyEntry& b = _bodies[i];
    if (!b.inUse) {
        return;
    }
    // True for a body in the world whose object has changed layer, and for a rejected one that
    // deserves another try.
    bool relayer =
        (b.inWorld || b.rejected) && (b.layer != b.rigidbody->GetGameObject().Layer() || b.rejected);
    if (!beforeStep) {
        // Layer changes and retries wait for the step, where they have always happened.
        if (relayer) {
            _deferred.push_back(WatchEntry{i, true});
        }
        SyncBodyEntry(i);
        return;
    }
    if (relayer) {
        RebuildBody(i);
    }
    SyncBodyEntry(i);
    // Comes last because moving a dynamic body clears its velocity and forces, which would wipe
    // out what was queued.
    ApplyPending(_bodies[i]);
}

void PhysicsWorld::Impl::SyncColliderWork(int i, bool beforeStep) {
    ColliderEntry& e = _colliders[i];
    // Shapes that are part of a body are handled through the body's entry.
    if (!e.inUse || !e.ownObject) {
        return;
    }
    if (e.inWorld && e.layer != e.collider->GetGameObject().Layer()) {
        _triggerLayersDirty = true;
        if (beforeStep) {
            _world->removeRigidBody(e.object.get());
            // AddOwnObject does nothing while `inWorld` is set. With it cleared, the object goes
            // back in with the filter of its new layer.
            e.inWorld = false;
            AddOwnObject(i);
        } else {
            _deferred.push_back(WatchEntry{i, false});
        }
    }
    SyncColliderEntry(i);
}

void PhysicsWorld::Impl::SyncBodyEntry(int i) {
    BodyEntry& b = _bodies[i];
    if (b.syncEpoch == _syncEpoch) {
        return; // reached through another of its transforms already
    }
    b.syncEpoch = _syncEpoch;
    Transform& t = *b.transform;
    bool childMoved = false;
    for (int child : b.children) {
        Transform& ct = *_colliders[child].transform;
        // A collider on the body's own object shares its transform, which is tested separately
        // below.
        if (&ct != &t && ct.HasChanged()) {
            childMoved = true;
            _toClear.push_back(&ct);
        }
    }
    if (t.HasChanged() || childMoved) {
        _toClear.push_back(&t);
        // SyncBody also returns false for a body outside the world. Those wait for the retry in
        // SyncBodyWork, hence the second test.
        if (!SyncBody(i) && _bodies[i].inWorld) {
            RebuildBody(i); // shape or offsets changed
        }
    }
}

void PhysicsWorld::Impl::SyncColliderEntry(int i) {
    ColliderEntry& e = _colliders[i];
    // A rejected collider is tried again even when its transform has not changed since.
    if (!e.transform->HasChanged() && !e.rejected) {
        return;
    }
    _toClear.push_back(e.transform);
    SyncOwnObject(i);
}

// Flags are cleared only once every entry had its look: two colliders may share a transform.
void PhysicsWorld::Impl::ClearSynced() {
    for (Transform* t : _toClear) {
        t->ClearChanged();
    }
}

// Follows the body's transform; false when its shape must be rebuilt instead.
bool PhysicsWorld::Impl::SyncBody(int slot) {
    BodyEntry& b = _bodies[slot];
    if (!b.inWorld) {
        return false;
    }
    const Transform& t = b.rigidbody->GetTransform();
    for (int child : b.children) {
        ColliderEntry& c = _colliders[child];
        // One changed scale renews the shapes of all children, and the false result makes the
        // caller put them together again with RebuildBody.
        if (c.collider->GetTransform().LossyScale() != c.scale) {
            for (int other : b.children) {
                RebuildChildShape(other);
            }
            return false;
        }
    }
    if (b.compound) {
        bool changed = false;
        for (int k = 0; k < int(b.children.size()); ++k) {
            btTransform pose = ChildPose(b, _colliders[b.children[k]]);
            const btTransform& old = b.compoundShape->getChildTransform(k);
            if (!(pose.getOrigin() == old.getOrigin()) || !(pose.getRotation() == old.getRotation())) {
                // The last argument postpones the bounds update, so the compound recomputes its
                // bounds once after the loop and not for each moved child.
                b.compoundShape->updateChildTransform(k, pose, false);
                changed = true;
            }
        }
        if (changed) {
            b.compoundShape->recalculateLocalAabb();
        }
    } else if (b.children.size() == 1 && !OnBodyOrigin(b, _colliders[b.children[0]])) {
        return false; // the single child moved off the origin: it needs a compound now
    }
    glm::vec3 p = t.Position();
    glm::quat q = t.Rotation();
    if (!WithinWorld(p) || !Finite(q)) {
        Log::Error(
            fmt::format("Rigidbody on '{}' left out of the physics world: its placement is not finite or is "
                        "beyond {} units",
                        b.rigidbody->Name(), MAX_EXTENT));
        _world->removeRigidBody(b.body.get());
        if (b.vehicle) {
            _world->removeVehicle(b.vehicle.get());
            b.vehicle.reset();
        }
        b.inWorld = false;
        b.rejected = true;
        // True although the body has just left the world: the refusal is complete, and the caller
        // must not rebuild it now.
        return true;
    }
    btTransform pose(ToBt(q), ToBt(p));
    if (b.kinematic) {
        // The interpolation transform keeps the previous pose, so the step derives the kinematic
        // velocity that pushes dynamic bodies.
        b.body->setWorldTransform(pose);
        _world->updateSingleAabb(b.body.get());
    } else {
        // A dynamic body moved by code is placed at rest. Its own simulated motion does not arrive
        // here, because Step clears the change flag after writing the pose back.
        Teleport(b, pose);
    }
    return true;
}

void PhysicsWorld::Impl::SyncOwnObject(int slot) {
    ColliderEntry& e = _colliders[slot];
    const Transform& t = e.collider->GetTransform();
    if (t.LossyScale() != e.scale) {
        std::string error;
        // The world does not hold the shape while it changes.
        if (e.inWorld) {
            _world->removeRigidBody(e.object.get());
            e.inWorld = false;
        }
        auto shape = BuildShape(e, error);
        if (shape) {
            e.shape = std::move(shape);
            e.object->setCollisionShape(e.shape.get());
        } else {
            Log::Error(fmt::format("{} on '{}' keeps its previous shape: {}", KindName(e.collider->Kind()),
                                   e.collider->Name(), error));
        }
    }
    btTransform pose;
    if (!OwnPose(e, pose)) {
        // Logged on the first refusal only; `rejected` stays set until a usable pose arrives.
        if (!e.rejected) {
            Log::Error(fmt::format(
                "{} on '{}' left out of the physics world: its placement is not finite or is beyond {} units",
                KindName(e.collider->Kind()), e.collider->Name(), MAX_EXTENT));
        }
        if (e.inWorld) {
            _world->removeRigidBody(e.object.get());
            e.inWorld = false;
        }
        e.rejected = true;
        return;
    }
    e.rejected = false;
    e.object->setWorldTransform(pose);
    e.movedStep = _stepCount;
    // For kinematic objects the old interpolation pose is kept, so that the step can derive their
    // velocity from the difference.
    if (!e.kinematic) {
        e.object->setInterpolationWorldTransform(pose);
    }
    // The object is outside the world here after a change of scale or an earlier rejection. Adding
    // it now, with shape and pose both final, gives it correct bounds.
    if (!e.inWorld) {
        AddOwnObject(slot);
    } else {
        _world->updateSingleAabb(e.object.get());
    }
}

// Brings moved transforms up to date before a query. Layer changes found on the way are deferred,
// and queued forces stay queued for the step.
void PhysicsWorld::Impl::SyncForQuery() {
    if (!_changes.Empty()) {
        SyncChanged(false);
    }
}

void PhysicsWorld::Impl::QueuePending(int slot) {
    BodyEntry& b = _bodies[slot];
    // The flag keeps a body in the queue at most once, however many forces are added before the
    // next step.
    if (!b.pendingQueued) {
        b.pendingQueued = true;
        _pendingBodies.push_back(slot);
    }
}

} // namespace engine

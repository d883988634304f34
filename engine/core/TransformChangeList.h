#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Transform;

/// The transforms a system mirrors (the physics world, say) that changed since it last looked, each
/// once, in the order they first changed. A transform is on the list from the moment it (or an
/// ancestor) is moved, so a system that syncs before every query pays for what moved, not for
/// everything it mirrors. A transform is watched by one list at a time.
class TransformChangeList {
public:
    TransformChangeList() = default;
    ~TransformChangeList();
    TransformChangeList(const TransformChangeList&) = delete;
    TransformChangeList& operator=(const TransformChangeList&) = delete;

    /// Starts watching `t` (replacing any other list's watch); `tag` is the watcher's own number for
    /// it, read back with Tag(). A transform that has an unread change joins the list at once.
    void Watch(Transform& t, int tag);
    /// Stops watching `t` and takes it off the list.
    void Unwatch(Transform& t);
    /// The watcher's number for a transform this list watches (-1 otherwise).
    int Tag(const Transform& t) const;

    /// The changed transforms since the last Clear.
    const std::vector<Transform*>& Changed() const { return _changed; }
    bool Empty() const { return _changed.empty(); }
    /// Forgets the changes read so far (the transforms stay watched).
    void Clear();
    /// Puts a watched transform on the list without a move (its object's layer changed, say).
    void Push(Transform& t);

private:
    std::vector<Transform*> _changed;
    std::vector<Transform*> _watched; // only for letting go of them all when the list dies
};

} // namespace engine

/*
 * Collects moved transforms without duplicates, using bookkeeping kept in the transforms
 * themselves: _listed blocks a second entry, and _watchIndex gives the place in _watched. Both
 * sides hold raw pointers, so whichever dies first clears the link.
 */
#include "engine/core/TransformChangeList.h"

#include "engine/core/Transform.h"

#include <algorithm>

namespace engine {

TransformChangeList::~TransformChangeList() {
    for (Transform* t : _watched) {
        if (t->_changeList == this) {
            t->_changeList = nullptr;
            t->_watchTag = -1;
            t->_watchIndex = -1;
            t->_listed = false;
        }
    }
}

void TransformChangeList::Watch(Transform& t, int tag) {
    if (t._changeList && t._changeList != this) {
        t._changeList->Unwatch(t);
    }
    if (t._changeList != this) {
        t._watchIndex = int(_watched.size());
        _watched.push_back(&t);
    }
    t._changeList = this;
    t._watchTag = tag;
    // A new transform starts with its changed flag set, so it is listed at once.
    if (t.HasChanged()) {
        Push(t);
    }
}

void TransformChangeList::Unwatch(Transform& t) {
    if (t._changeList != this) {
        return;
    }
    if (t._listed) {
        _changed.erase(std::find(_changed.begin(), _changed.end(), &t));
        t._listed = false;
    }
    // Swap-remove: the order of the watched list means nothing.
    Transform* last = _watched.back();
    // If t is itself the last entry, this changes nothing and the pop removes it; its index is
    // reset only afterwards.
    _watched[t._watchIndex] = last;
    last->_watchIndex = t._watchIndex;
    _watched.pop_back();
    t._changeList = nullptr;
    t._watchTag = -1;
    t._watchIndex = -1;
}

int TransformChangeList::Tag(const Transform& t) const {
    return t._changeList == this ? t._watchTag : -1;
}

void TransformChangeList::Clear() {
    for (Transform* t : _changed) {
        // Without this reset, later moves would be taken as already listed and skipped.
        t->_listed = false;
    }
    _changed.clear();
}

void TransformChangeList::Push(Transform& t) {
    if (t._changeList == this && !t._listed) {
        t._listed = true;
        _changed.push_back(&t);
    }
}

} // namespace engine

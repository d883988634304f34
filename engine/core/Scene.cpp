/*
 * Tears down, searches and counts the object trees that a scene owns through its root list.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

namespace engine {

Scene::~Scene() {
    // Later roots first, so that destruction mirrors creation.
    while (!_roots.empty()) {
        _roots.pop_back();
    }
}

GameObject* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto& root : _roots) {
        if (root->Name() == first) {
            if (slash == std::string_view::npos) {
                return root.get();
            }
            // For "A/B/C" this looks for "B/C" below root "A". A miss doesn't end the search,
            // because a later root may have the same name and hold the rest of the path.
            Transform* t = root->GetTransform().Find(path.substr(slash + 1));
            if (t) {
                return &t->GetGameObject();
            }
        }
    }
    return nullptr;
}

namespace {
size_t CountTree(const GameObject& o) {
    size_t n = 1;
    for (auto& c : o.Children()) {
        n += CountTree(*c);
    }
    return n;
}
} // namespace

size_t Scene::ObjectCount() const {
    size_t n = 0;
    for (auto& r : _roots) {
        n += CountTree(*r);
    }
    return n;
}

} // namespace engine
